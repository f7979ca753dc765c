#!/usr/bin/python3
"""Writes the pushover workbooks of the reader tests, once, with LibreOffice Calc.

Run with Debian's python3 and the packages libreoffice-calc-nogui and python3-uno installed
(they are needed for this script only; the tests read the committed files):

    /usr/bin/python3 tests/data/pushover/make_fixtures.py

Every workbook is written as legacy Excel (.xls, BIFF8), Excel 2007 (.xlsx), OpenDocument (.ods)
and a comma-separated export (.csv) of its first sheet; the worked curve also as a tab-separated
export (.txt). A password-protected copy of the worked curve is written as .xls (this LibreOffice does not
encrypt .xlsx through its API).

The damaged-*.xls, damaged-*.xlsx and damaged-*.ods files are not written here: they are inputs
with which the fuzz targets of the readers once stopped the libraries (freexl overran a buffer in
its text conversion, orcus asserted on XML it did not expect), kept as they were found. Nor is
announces-too-much.ods, an input with which orcus once tried to allocate the 2.7 GiB that its
manifest entry announces.
"""

import os
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = ["Step", "Displacement", "Base Force"]

# The worked curve of the bilinear idealisation: steps 0 to 5, displacements 0 to 5 and base
# forces 0, 1000, 1800, 2300, 2500, 2600.
WORKED = [[i, i, f] for i, f in enumerate([0, 1000, 1800, 2300, 2500, 2600])]

# Steps that do not start at 0 and skip numbers, text cells, a formula, a value of many digits and
# an empty step cell that ends the data (the rows below it are ignored). A cell given as
# ("text", s) is a text cell; ("formula", f) a formula; None an empty cell.
QUIRKS = [
    [1, 0, 0],
    [2.5, ("text", "12.5cm"), 800],
    [3.5, ("text", "abc"), ("formula", "=C3+100")],
    [("text", "7"), 1 / 3, ("text", "2 300")],
    [8, 4.25, 1e15],
    [None, 9, 9],
    [9, 10, 10],
]
# A second sheet, which the reader never looks at.
OTHER_SHEET = [["Other", "Sheet", "Data"], [100, 200, 300], [101, 201, 301]]


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect():
    profile = tempfile.mkdtemp(prefix="quelvar-lo-")
    pipe = "quelvar_fixtures_%d" % os.getpid()
    office = subprocess.Popen([
        "soffice", "--headless", "--invisible", "--norestore", "--nologo",
        "-env:UserInstallation=file://" + profile,
        "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe,
    ])
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(100):
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            time.sleep(0.2)
    else:
        office.kill()
        sys.exit("LibreOffice did not start")
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    return office, desktop


def disconnect(office, desktop):
    try:
        desktop.terminate()
    except Exception:
        pass
    office.wait(timeout=30)


def fill(sheet, rows):
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            cell = sheet.getCellByPosition(c, r)
            if value is None:
                continue
            if isinstance(value, tuple):
                kind, text = value
                if kind == "text":
                    cell.setString(text)
                else:
                    cell.setFormula(text)
            elif isinstance(value, str):
                cell.setString(value)
            else:
                cell.setValue(value)


def workbook(desktop, rows, other=None):
    doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
    sheets = doc.getSheets()
    fill(sheets.getByIndex(0), [HEADER] + rows)
    if other:
        sheets.insertNewByName("Other", 1)
        fill(sheets.getByName("Other"), other)
    doc.calculateAll()
    return doc


def store(doc, name, filter_name, *extra):
    url = uno.systemPathToFileUrl(os.path.join(HERE, name))
    doc.storeToURL(url, (prop("FilterName", filter_name), prop("Overwrite", True)) + extra)


# Separator, text delimiter ("), UTF-8, first line 1, no column formats, and the cells as shown.
CSV_OPTIONS = "44,34,76,1,,0,false,true,true"
TAB_OPTIONS = "9,34,76,1,,0,false,true,true"


def main():
    office, desktop = connect()
    try:
        for base, rows, other in (("worked", WORKED, None), ("quirks", QUIRKS, OTHER_SHEET)):
            doc = workbook(desktop, rows, other)
            store(doc, base + ".xls", "MS Excel 97")
            store(doc, base + ".xlsx", "Calc MS Excel 2007 XML")
            store(doc, base + ".ods", "calc8")
            store(doc, base + ".csv", "Text - txt - csv (StarCalc)", prop("FilterOptions", CSV_OPTIONS))
            if base == "worked":
                store(doc, base + ".txt", "Text - txt - csv (StarCalc)", prop("FilterOptions", TAB_OPTIONS))
                store(doc, "encrypted.xls", "MS Excel 97", prop("Password", "quelvar"))
            doc.close(True)
    finally:
        disconnect(office, desktop)


if __name__ == "__main__":
    main()

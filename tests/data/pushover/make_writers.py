#!/usr/bin/python3
"""Writes the pushover workbooks of each writer and the workbooks that declare too much, once.

Run with Debian's python3 and the packages python3-openpyxl, python3-xlsxwriter, python3-olefile,
python3-uno and libreoffice-calc-nogui installed (they are needed for this script only; the tests
read the committed files):

    /usr/bin/python3 tests/data/pushover/make_writers.py

Every writer-*.* file holds the same curve, written the way that writer writes it:

    row 1  Step | Displacement | Base Force        (header)
    row 2  0    | 0            | 0
    row 3  1    | 0.5          | 1000
    row 4  "2"  | 1            | 1800              (the step stored as text)
    row 5  3    | 1.5          | =C4+500 -> 2300   (a formula with its cached value)
    row 6  4    | "2"          | 2500              (a number stored as text)
    row 7  5    | 2.5          | 2600              (2.5 in rich-text runs where the writer has them)
    row 8  (empty: no row at all in the file)
    row 9  6    | 3            | 2650              (after the end of the data: never read)

- writer-excel.xlsx: the parts as Excel writes them (shared strings with rich-text runs and a
  phonetic run, relative part names, a dimension, cell references on every cell), built by hand.
- writer-bare.xlsx: a minimal writer's parts, built by hand: no dimension, no styles, inline
  strings, rows and cells without their numbers (row 9 carries its number, so row 8 is skipped),
  and the formula's result stored as a text result (t="str").
- writer-openpyxl.xlsx: openpyxl (absolute part names, inline strings); openpyxl stores no
  formula results, so C5 holds the number 2300.
- writer-xlsxwriter.xlsx: XlsxWriter (shared strings, a rich string, the formula with its value).
- writer-libreoffice.xlsx, .ods and .xls: LibreOffice Calc, which computes the formula.

And the files that are read failures:
- uncached-formulas.xlsx: openpyxl, columns A to C holding formulas only (no stored results).
- uncached-data.xlsx: openpyxl, a header of texts over data rows of formulas only.
- unreadable-cells.xlsx: by hand, cells that name shared strings of a part the file lacks.
- declares-huge.xlsx: a dimension of A1:XFD1048576 in a file of 1 kB.
- declares-huge.xls: writer-libreoffice.xls with its DIMENSIONS record set to 65,536 rows by
  256 columns (freexl would allocate 270 MB for it).
- repeats-billion.ods: a row repeated 1,000,000,000 times (table:number-rows-repeated).
"""

import os
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = ["Step", "Displacement", "Base Force"]

MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
CT_NS = "http://schemas.openxmlformats.org/package/2006/content-types"
FIXED_TIME = (2027, 1, 4, 0, 0, 0)


def path(name):
    return os.path.join(HERE, name)


def write_zip(name, parts):
    """A zip of the parts in order, with fixed times so that the bytes do not change between runs."""
    with zipfile.ZipFile(path(name), "w", zipfile.ZIP_DEFLATED) as z:
        for part, text in parts:
            info = zipfile.ZipInfo(part, FIXED_TIME)
            info.compress_type = zipfile.ZIP_STORED if part == "mimetype" else zipfile.ZIP_DEFLATED
            z.writestr(info, text)


def content_types(sheet="/xl/worksheets/sheet1.xml", shared=True):
    over = ('<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.'
            'spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="%s" ContentType="application/vnd.openxmlformats-officedocument.'
            'spreadsheetml.worksheet+xml"/>' % sheet)
    if shared:
        over += ('<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-'
                 'officedocument.spreadsheetml.sharedStrings+xml"/>')
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="%s">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>%s</Types>' % (CT_NS, over))


def package_rels():
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="%s">'
            '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>'
            % (PKG_REL_NS, REL_NS))


def workbook(sheet_name="Sheet1"):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook xmlns="%s" xmlns:r="%s">'
            '<sheets><sheet name="%s" sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN_NS, REL_NS, sheet_name))


def workbook_rels(shared=True):
    rels = '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % REL_NS
    if shared:
        rels += '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % REL_NS
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="%s">%s'
            '</Relationships>' % (PKG_REL_NS, rels))


def excel_like():
    # Shared strings: the header, "2" (text), the rich "2.5" in two runs and a header with a
    # phonetic run that is not part of its text.
    strings = [
        "<si><t>Step</t></si>",
        '<si><t>Displacement</t><rPh sb="0" eb="1"><t>DIS</t></rPh></si>',
        '<si><r><rPr><b/><sz val="11"/></rPr><t xml:space="preserve">Base </t></r><r><t>Force</t></r></si>',
        "<si><t>2</t></si>",
        "<si><r><t>2</t></r><r><rPr><i/></rPr><t>.5</t></r></si>",
    ]
    sst = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst xmlns="%s" count="7" uniqueCount="5">%s'
           '</sst>' % (MAIN_NS, "".join(strings)))
    rows = [
        '<row r="1" spans="1:3"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>',
        '<row r="2" spans="1:3"><c r="A2"><v>0</v></c><c r="B2"><v>0</v></c><c r="C2"><v>0</v></c></row>',
        '<row r="3" spans="1:3"><c r="A3"><v>1</v></c><c r="B3"><v>0.5</v></c><c r="C3"><v>1000</v></c></row>',
        '<row r="4" spans="1:3"><c r="A4" t="s"><v>3</v></c><c r="B4"><v>1</v></c><c r="C4"><v>1800</v></c></row>',
        '<row r="5" spans="1:3"><c r="A5"><v>3</v></c><c r="B5"><v>1.5</v></c><c r="C5"><f>C4+500</f><v>2300</v></c></row>',
        '<row r="6" spans="1:3"><c r="A6"><v>4</v></c><c r="B6" t="s"><v>3</v></c><c r="C6"><v>2500</v></c></row>',
        '<row r="7" spans="1:3"><c r="A7"><v>5</v></c><c r="B7" t="s"><v>4</v></c><c r="C7"><v>2600</v></c></row>',
        '<row r="9" spans="1:3"><c r="A9"><v>6</v></c><c r="B9"><v>3</v></c><c r="C9"><v>2650</v></c></row>',
    ]
    sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="%s" xmlns:r="%s">'
             '<dimension ref="A1:C9"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>'
             '<sheetFormatPr defaultRowHeight="15"/><sheetData>%s</sheetData></worksheet>'
             % (MAIN_NS, REL_NS, "".join(rows)))
    write_zip("writer-excel.xlsx", [
        ("[Content_Types].xml", content_types()), ("_rels/.rels", package_rels()),
        ("xl/workbook.xml", workbook()), ("xl/_rels/workbook.xml.rels", workbook_rels()),
        ("xl/worksheets/sheet1.xml", sheet), ("xl/sharedStrings.xml", sst),
    ])


def inline(text):
    return '<c t="inlineStr"><is><t>%s</t></is></c>' % text


def bare():
    rows = [
        "<row>%s%s%s</row>" % (inline("Step"), inline("Displacement"), inline("Base Force")),
        "<row><c><v>0</v></c><c><v>0</v></c><c><v>0</v></c></row>",
        "<row><c><v>1</v></c><c><v>0.5</v></c><c><v>1000</v></c></row>",
        "<row>%s<c><v>1</v></c><c><v>1800</v></c></row>" % inline("2"),
        '<row><c><v>3</v></c><c><v>1.5</v></c><c t="str"><f>TEXT(C4+500,"0")</f><v>2300</v></c></row>',
        "<row><c><v>4</v></c>%s<c><v>2500</v></c></row>" % inline("2"),
        '<row><c><v>5</v></c><c t="inlineStr"><is><r><t>2</t></r><r><t>.5</t></r></is></c><c><v>2600</v></c></row>',
        '<row r="9"><c><v>6</v></c><c><v>3</v></c><c><v>2650</v></c></row>',
    ]
    sheet = ('<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>'
             % (MAIN_NS, "".join(rows)))
    write_zip("writer-bare.xlsx", [
        ("[Content_Types].xml", content_types(shared=False)), ("_rels/.rels", package_rels()),
        ("xl/workbook.xml", workbook()), ("xl/_rels/workbook.xml.rels", workbook_rels(shared=False)),
        ("xl/worksheets/sheet1.xml", sheet),
    ])


def unreadable_cells():
    # Every cell names a shared string, but the workbook has no shared strings part.
    cells = "".join('<row r="%d">%s</row>' % (r, "".join(
        '<c r="%s%d" t="s"><v>%d</v></c>' % ("ABC"[c], r, 3 * (r - 1) + c) for c in range(3))) for r in (1, 2, 3))
    sheet = ('<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="%s"><dimension ref="A1:C3"/>'
             '<sheetData>%s</sheetData></worksheet>' % (MAIN_NS, cells))
    write_zip("unreadable-cells.xlsx", [
        ("[Content_Types].xml", content_types(shared=False)), ("_rels/.rels", package_rels()),
        ("xl/workbook.xml", workbook()), ("xl/_rels/workbook.xml.rels", workbook_rels(shared=False)),
        ("xl/worksheets/sheet1.xml", sheet),
    ])


def declares_huge():
    sheet = ('<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="%s"><dimension ref="A1:XFD1048576"/>'
             '<sheetData><row r="1">%s</row><row r="2"><c r="A2"><v>0</v></c><c r="B2"><v>0</v></c>'
             '<c r="C2"><v>0</v></c></row></sheetData></worksheet>' % (MAIN_NS, inline("Step")))
    write_zip("declares-huge.xlsx", [
        ("[Content_Types].xml", content_types(shared=False)), ("_rels/.rels", package_rels()),
        ("xl/workbook.xml", workbook()), ("xl/_rels/workbook.xml.rels", workbook_rels(shared=False)),
        ("xl/worksheets/sheet1.xml", sheet),
    ])


def repeats_billion():
    office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
    table = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
    text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
    content = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content xmlns:office="%s" xmlns:table="%s" '
               'xmlns:text="%s" office:version="1.2"><office:body><office:spreadsheet><table:table table:name="S">'
               '<table:table-row><table:table-cell office:value-type="string"><text:p>Step</text:p></table:table-cell>'
               '</table:table-row><table:table-row table:number-rows-repeated="1000000000"><table:table-cell '
               'office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell></table:table-row>'
               '</table:table></office:spreadsheet></office:body></office:document-content>' % (office, table, text))
    manifest = ('<?xml version="1.0" encoding="UTF-8"?>\n<manifest:manifest xmlns:manifest="urn:oasis:names:tc:'
                'opendocument:xmlns:manifest:1.0" manifest:version="1.2"><manifest:file-entry manifest:full-path="/" '
                'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry '
                'manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>')
    write_zip("repeats-billion.ods", [
        ("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
        ("content.xml", content), ("META-INF/manifest.xml", manifest),
    ])


CURVE = [  # (value, kind): kind "n" a number, "s" a text, "f" a formula with its value, "r" rich text
    [(0, "n"), (0, "n"), (0, "n")],
    [(1, "n"), (0.5, "n"), (1000, "n")],
    [("2", "s"), (1, "n"), (1800, "n")],
    [(3, "n"), (1.5, "n"), (("=C4+500", 2300), "f")],
    [(4, "n"), ("2", "s"), (2500, "n")],
    [(5, "n"), (("2", ".5"), "r"), (2600, "n")],
]
AFTER_END = [6, 3, 2650]  # row 9, after the empty row 8


def with_openpyxl():
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(HEADER)
    for row in CURVE:
        values = []
        for value, kind in row:
            values.append(value[1] if kind == "f" else "".join(value) if kind == "r" else value)
        sheet.append(values)
    sheet.append([])
    sheet.append(AFTER_END)
    book.save(path("writer-openpyxl.xlsx"))
    fix_times("writer-openpyxl.xlsx")

    book = openpyxl.Workbook()
    sheet = book.active
    for r in range(1, 4):
        for c in "ABC":
            sheet["%s%d" % (c, r)] = '="%s%d"' % (c, r) if r == 1 else "=%d*%d" % (r, "ABC".index(c) + 1)
    book.save(path("uncached-formulas.xlsx"))
    fix_times("uncached-formulas.xlsx")


def uncached_data():
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(HEADER)
    for r in range(2, 5):
        sheet.append(["=%d-2" % r, "=A%d/2" % r, "=A%d*1000" % r])
    book.save(path("uncached-data.xlsx"))
    fix_times("uncached-data.xlsx")


def fix_times(name):
    """Rewrites a zip with fixed entry times and the same entries."""
    with zipfile.ZipFile(path(name)) as z:
        parts = [(i.filename, z.read(i.filename)) for i in z.infolist()]
    write_zip(name, parts)


def with_xlsxwriter():
    import xlsxwriter
    book = xlsxwriter.Workbook(path("writer-xlsxwriter.xlsx"))
    book.set_properties({"created": __import__("datetime").datetime(2027, 1, 4)})
    sheet = book.add_worksheet()
    bold = book.add_format({"bold": True})
    sheet.write_row(0, 0, HEADER)
    for r, row in enumerate(CURVE, start=1):
        for c, (value, kind) in enumerate(row):
            if kind == "s":
                sheet.write_string(r, c, value)
            elif kind == "f":
                sheet.write_formula(r, c, value[0], None, value[1])
            elif kind == "r":
                sheet.write_rich_string(r, c, value[0], bold, value[1])
            else:
                sheet.write_number(r, c, value)
    sheet.write_row(8, 0, AFTER_END)
    book.close()
    fix_times("writer-xlsxwriter.xlsx")


def with_libreoffice():
    # LibreOffice is driven as make_fixtures.py drives it (its UNO modules come with it).
    import uno
    from make_fixtures import connect, disconnect, prop

    office, desktop = connect()
    try:
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
        sheet = doc.getSheets().getByIndex(0)
        for c, text in enumerate(HEADER):
            sheet.getCellByPosition(c, 0).setString(text)
        for r, row in enumerate(CURVE, start=1):
            for c, (value, kind) in enumerate(row):
                cell = sheet.getCellByPosition(c, r)
                if kind == "s":
                    cell.setString(value)
                elif kind == "f":
                    cell.setFormula(value[0])
                elif kind == "r":
                    cell.setString("".join(value))
                else:
                    cell.setValue(value)
        for c, value in enumerate(AFTER_END):
            sheet.getCellByPosition(c, 8).setValue(value)
        doc.calculateAll()
        for name, filter_name in (("writer-libreoffice.xlsx", "Calc MS Excel 2007 XML"),
                                  ("writer-libreoffice.ods", "calc8"),
                                  ("writer-libreoffice.xls", "MS Excel 97")):
            doc.storeToURL(uno.systemPathToFileUrl(path(name)),
                           (prop("FilterName", filter_name), prop("Overwrite", True)))
        doc.close(True)
    finally:
        disconnect(office, desktop)


def declares_huge_xls():
    import olefile
    data = open(path("writer-libreoffice.xls"), "rb").read()
    with open(path("declares-huge.xls"), "wb") as out:
        out.write(data)
    ole = olefile.OleFileIO(path("declares-huge.xls"), write_mode=True)
    stream = bytearray(ole.openstream("Workbook").read())
    at, patched = 0, 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, at)
        if kind == 0x0200 and length >= 14:  # DIMENSIONS, BIFF8: first row, row after the last, columns
            struct.pack_into("<IIHH", stream, at + 4, 0, 65536, 0, 256)
            patched += 1
        at += 4 + length
    assert patched, "no DIMENSIONS record"
    ole.write_stream("Workbook", bytes(stream))
    ole.close()


def main():
    excel_like()
    bare()
    unreadable_cells()
    declares_huge()
    repeats_billion()
    with_openpyxl()
    uncached_data()
    with_xlsxwriter()
    with_libreoffice()
    declares_huge_xls()


if __name__ == "__main__":
    main()

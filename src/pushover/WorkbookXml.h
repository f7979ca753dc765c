#pragma once
// A forward-only reader of the XML parts of a zipped workbook, on libxml2's text reader. Internal
// to the workbook reader helper.

#include "base/Error.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <string>
#include <string_view>

namespace quelvar::detail {

class XmlReader {
public:
    // `part` names the part in messages. No network access, no DTD loading and no entity
    // substitution: an entity reference stays a node of its own, which the readers skip.
    // The text is copied: libxml2 reads the memory in place, and a part may be a temporary.
    XmlReader(std::string_view xml, std::string part) : xml_(xml), part_(std::move(part)) {
        if (xml_.size() > static_cast<std::size_t>(INT_MAX)) throw Error("The part " + part_ + " is too large.");
        reader_ = xmlReaderForMemory(xml_.c_str(), static_cast<int>(xml_.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!reader_) throw Error("The part " + part_ + " cannot be read.");
    }
    ~XmlReader() { xmlFreeTextReader(reader_); }
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Moves to the next node; false at the end of the part. Throws Error for XML that is not well formed.
    bool next() {
        const int result = xmlTextReaderRead(reader_);
        if (result < 0) {
            throw Error("Its part " + part_ + " is not well-formed XML (near line " +
                        std::to_string(xmlTextReaderGetParserLineNumber(reader_)) + ").");
        }
        return result == 1;
    }
    bool isStart() const { return xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT; }
    bool isEnd() const {
        return xmlTextReaderNodeType(reader_) == XML_READER_TYPE_END_ELEMENT ||
               (isStart() && xmlTextReaderIsEmptyElement(reader_) == 1);
    }
    // Text, CDATA and white space, the pieces of an element's text.
    bool isText() const {
        const int type = xmlTextReaderNodeType(reader_);
        return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA || type == XML_READER_TYPE_WHITESPACE ||
               type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
    }
    bool isEmptyElement() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }
    int depth() const { return xmlTextReaderDepth(reader_); }
    std::string_view localName() const { return text(xmlTextReaderConstLocalName(reader_)); }
    std::string_view value() const { return text(xmlTextReaderConstValue(reader_)); }
    // The value of the attribute with this local name (in any namespace, or in one whose URI ends
    // with `namespaceEnd` when that is given); empty when there is none.
    std::string attribute(std::string_view name, std::string_view namespaceEnd = {}) {
        std::string found;
        if (xmlTextReaderMoveToFirstAttribute(reader_) != 1) return found;
        do {
            const std::string_view uri = text(xmlTextReaderConstNamespaceUri(reader_));
            const bool inNamespace = namespaceEnd.empty() ? true : uri.ends_with(namespaceEnd);
            if (localName() == name && inNamespace) {
                found = value();
                break;
            }
        } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
        xmlTextReaderMoveToElement(reader_);
        return found;
    }
    const std::string& part() const { return part_; }

private:
    static std::string_view text(const xmlChar* s) {
        return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
    }
    std::string xml_;
    std::string part_;
    xmlTextReaderPtr reader_ = nullptr;
};

}  // namespace quelvar::detail

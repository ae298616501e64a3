/*
 * Flattens a PDF's object graph into one string by a breadth-first walk. A reference is written as
 * a number and its object queued; draining the queue then writes each object's body on a line of
 * its own, which may queue more. The number map and the queue serve both steps, so the trailer's
 * entries must be described before the queue is drained.
 */
#include "tests/support/PdfMeaning.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QUtil.hh>

#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace {

class MeaningWalk {
public:
    std::string text;

    // A reference becomes the number of its first meeting; a dictionary
    // leaves out null entries, which no writer is bound to keep.
    void describe(QPDFObjectHandle object, bool top)
    {
        // With top set, the object comes from the queue and its body is due; without that test its
        // line would hold just its own number. A reference to null is written as a direct null
        // would be.
        if (!top && object.isIndirect() && !object.isNull()) {
            // The size is read before the insertion, so numbers run 0, 1, 2. An object met again
            // keeps its number and is not queued twice, which ends the walk on cycles such as
            // /Parent and /Kids.
            auto found = met.emplace(object.getObjGen(), static_cast<int>(met.size()));
            if (found.second)
                pending.push_back(object);
            text += "@" + std::to_string(found.first->second);
        } else if (object.isArray()) {
            text += "[";
            for (QPDFObjectHandle item : object.getArrayAsVector()) {
                describe(item, false);
                text += " ";
            }
            text += "]";
        } else if (object.isDictionary()) {
            describeDictionary(object);
        } else if (object.isStream()) {
            describeDictionary(object.getDict());
            // The bytes are compared still encoded, so the same content under another filter gives
            // another text.
            std::shared_ptr<Buffer> raw = object.getRawStreamData();
            const char* bytes = raw->getSize() == 0 ? "" : reinterpret_cast<const char*>(raw->getBuffer());
            std::string data(bytes, raw->getSize());
            // std::hash promises equal results just within one run of a program, so compare texts
            // there and do not store them.
            text += " stream " + std::to_string(data.size()) + " " + std::to_string(std::hash<std::string>()(data));
        } else if (object.isString()) {
            text += "<" + QUtil::hex_encode(object.getStringValue()) + ">";
        } else {
            text += object.unparseResolved();
        }
    }

    void describePending()
    {
        while (!pending.empty()) {
            QPDFObjectHandle object = pending.front();
            pending.pop_front();
            text += "\n" + std::to_string(met[object.getObjGen()]) + ": ";
            describe(object, true);
        }
    }

private:
    void describeDictionary(QPDFObjectHandle dictionary)
    {
        text += "<<";
        for (auto& entry : dictionary.getDictAsMap()) {
            if (entry.second.isNull())
                continue;
            text += " " + entry.first + " ";
            describe(entry.second, false);
        }
        text += " >>";
    }

    std::map<QPDFObjGen, int> met;
    std::deque<QPDFObjectHandle> pending;
};

}  // namespace

std::string pdfMeaning(const std::string& path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    MeaningWalk walk;
    QPDFObjectHandle trailer = pdf.getTrailer();
    walk.text = "/Root ";
    walk.describe(trailer.getKey("/Root"), false);
    walk.text += " /Info ";
    walk.describe(trailer.getKey("/Info"), false);
    walk.describePending();
    return walk.text;
}

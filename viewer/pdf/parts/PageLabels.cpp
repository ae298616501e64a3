#include "viewer/pdf/parts/PageLabels.h"

#include <qpdf/QPDFPageLabelDocumentHelper.hh>

void carryPageLabels(const SourceParts& parts)
{
    QPDFObjectHandle root = parts.catalog;
    QPDFPageLabelDocumentHelper labels(parts.source.qpdf);
    if (!labels.hasPageLabels()) {
        root.removeKey("/PageLabels");
        return;
    }
    // One range per run of pages that follow each other in the source; a
    // range that merely continues the one before is left out.
    std::vector<QPDFObjectHandle> nums;
    size_t count = parts.sourcePages.size();
    for (size_t first = 0; first < count;) {
        size_t last = first;
        while (last + 1 < count && parts.sourcePages[last + 1] == parts.sourcePages[last] + 1)
            ++last;
        labels.getLabelsForPageRange(parts.sourcePages[first], parts.sourcePages[last],
                                     static_cast<long long>(first), nums);
        first = last + 1;
    }
    for (QPDFObjectHandle& entry : nums)
        entry = parts.copy(entry);
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Nums", QPDFObjectHandle::newArray(nums));
    root.replaceKey("/PageLabels", parts.make(tree));
}

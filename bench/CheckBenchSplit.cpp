// check_bench_split SOURCE.pdf PROCESSED OUTPUT.pdf...: checks a split of a
// benchmark PDF. Every output holds, in source order, the pages of one size
// among the first PROCESSED pages of the source: all of them, counted, and a
// sample of them by the "Page N" text each page draws; and the outputs'
// counts add up to PROCESSED. Exit status 0 when all of that holds.
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Handle = QPDFObjectHandle;

const size_t samplesPerOutput = 16;

std::string boxOf(Handle page)
{
    Handle box = page.getKey("/MediaBox");
    std::string text;
    for (int i = 0; box.isArray() && i < box.getArrayNItems(); ++i)
        text += std::to_string(box.getArrayItem(i).getNumericValue()) + " ";
    return text;
}

// The N of the "(Page N)" text the page draws, or 0.
long markerOf(Handle page)
{
    std::shared_ptr<Buffer> data = page.getKey("/Contents").getStreamData(qpdf_dl_generalized);
    std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    size_t at = text.find("(Page ");
    return at == std::string::npos ? 0 : std::atol(text.c_str() + at + 6);
}

bool checkOutput(const char* path, const std::vector<Handle>& source, size_t processed, size_t& total)
{
    QPDF out;
    out.processFile(path);
    const std::vector<Handle>& pages = out.getAllPages();
    if (pages.empty()) {
        std::fprintf(stderr, "%s: no pages\n", path);
        return false;
    }
    std::string box = boxOf(pages.front());
    std::vector<size_t> expected;
    for (size_t i = 0; i < processed; ++i)
        if (boxOf(source[i]) == box)
            expected.push_back(i);
    total += pages.size();
    if (pages.size() != expected.size()) {
        std::fprintf(stderr, "%s: %zu pages, the source has %zu of its size\n", path, pages.size(), expected.size());
        return false;
    }
    for (size_t sample = 0; sample < samplesPerOutput; ++sample) {
        size_t at = sample * (pages.size() - 1) / (samplesPerOutput - 1);
        long want = static_cast<long>(expected[at]) + 1;
        if (markerOf(pages[at]) != want || boxOf(pages[at]) != box) {
            std::fprintf(stderr, "%s: page %zu is not page %ld of the source\n", path, at + 1, want);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || std::atol(argv[2]) < 1) {
        std::fprintf(stderr, "Usage: check_bench_split SOURCE.pdf PROCESSED OUTPUT.pdf...\n");
        return 2;
    }
    QPDF source;
    source.processFile(argv[1]);
    const std::vector<Handle>& pages = source.getAllPages();
    size_t processed = std::min(pages.size(), static_cast<size_t>(std::atol(argv[2])));
    size_t total = 0;
    bool good = true;
    for (int i = 3; i < argc; ++i)
        good = checkOutput(argv[i], pages, processed, total) && good;
    if (total != processed) {
        std::fprintf(stderr, "the outputs hold %zu pages, %zu were processed\n", total, processed);
        good = false;
    }
    return good ? 0 : 1;
}

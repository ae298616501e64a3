#include "tests/support/NumberedPdf.h"

#include "tests/support/ProgramRunner.h"

#include <cstdio>

std::string numberedPdf(const std::map<int, std::string>& objects)
{
    std::string file = "%PDF-1.4\n";
    std::string xref = "xref\n0 1\n0000000000 65535 f \n";
    for (const auto& [number, text] : objects) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", file.size());
        xref += std::to_string(number) + " 1\n" + entry;
        file += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
    }
    std::string start = std::to_string(file.size());
    return file + xref + "trailer\n<< /Size " + std::to_string(objects.rbegin()->first + 1LL) +
           " /Root 1 0 R >>\nstartxref\n" + start + "\n%%EOF\n";
}

void writeNumberedPdf(const std::string& path, const std::map<int, std::string>& objects)
{
    writeFileBytes(path, numberedPdf(objects));
}

void writeNamingPdf(const std::string& path, int number, bool there, bool inherited)
{
    std::string box = "/MediaBox [0 0 595 842]";
    std::map<int, std::string> objects{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 " + (inherited ? box : "") + " >>"},
        {3, "<< /Type /Page /Parent 2 0 R " + (inherited ? "" : box) + " /Contents 5 0 R /Thing " +
                std::to_string(number) + " 0 R >>"},
        {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 1191] /Contents 5 0 R >>"},
        {5, "<< /Length 0 >>\nstream\n\nendstream"},
    };
    if (there)
        objects[number] = "<< /Marker (here) >>";
    writeNumberedPdf(path, objects);
}

std::map<int, std::string> twoPages(const std::string& catalogKeys, const std::string& pageKeys)
{
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R " + catalogKeys + " >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R " + pageKeys + " >>"},
        {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 1191] /Contents 6 0 R >>"},
        {5, "<< /Length 26 >>\nstream\n/P << /MCID 0 >> BDC EMC\n\nendstream"},
        {6, "<< /Length 0 >>\nstream\n\nendstream"},
    };
}

std::map<int, std::string> deepPageTree(int depth, bool twice)
{
    std::map<int, std::string> objects = twoPages("");
    objects[2] = "<< /Type /Pages /Kids [10 0 R" + std::string(twice ? " 10 0 R" : "") + "] /Count 2 >>";
    for (int level = 0; level < depth; ++level) {
        int node = 10 + level;
        std::string kids = level + 1 < depth ? std::to_string(node + 1) + " 0 R" : "3 0 R 4 0 R";
        if (twice && level + 1 < depth)
            kids += " " + kids;
        objects[node] = "<< /Type /Pages /Parent " + std::to_string(level == 0 ? 2 : node - 1) + " 0 R /Kids [" +
                        kids + "] /Count 2 >>";
    }
    int last = 10 + depth - 1;
    objects[3].replace(objects[3].find("/Parent 2"), 9, "/Parent " + std::to_string(last));
    objects[4].replace(objects[4].find("/Parent 2"), 9, "/Parent " + std::to_string(last));
    return objects;
}

std::map<int, std::string> deepOutline(int depth, bool siblings)
{
    std::map<int, std::string> objects = twoPages("/Outlines 7 0 R");
    int last = siblings ? 10 + depth - 1 : 10;
    objects[7] = "<< /Type /Outlines /First 10 0 R /Last " + std::to_string(last) + " 0 R /Count " +
                 std::to_string(depth) + " >>";
    for (int at = 0; at < depth; ++at) {
        int item = 10 + at;
        std::string text = "<< /Title (Item " + std::to_string(at) + ") /Dest [3 0 R /Fit] /Parent " +
                           std::to_string(siblings || at == 0 ? 7 : item - 1) + " 0 R";
        if (at + 1 < depth)
            text += siblings ? " /Next " + std::to_string(item + 1) + " 0 R"
                             : " /First " + std::to_string(item + 1) + " 0 R /Last " + std::to_string(item + 1) +
                                   " 0 R /Count " + std::to_string(depth - at - 1);
        if (siblings && at > 0)
            text += " /Prev " + std::to_string(item - 1) + " 0 R";
        objects[item] = text + " >>";
    }
    return objects;
}

std::map<int, std::string> deepStructure(int depth)
{
    std::map<int, std::string> objects =
        twoPages("/StructTreeRoot 7 0 R /MarkInfo << /Marked true >>", "/StructParents 0");
    int leaf = 10 + depth - 1;
    objects[7] = "<< /Type /StructTreeRoot /K 10 0 R /ParentTree 8 0 R >>";
    objects[8] = "<< /Nums [0 [" + std::to_string(leaf) + " 0 R]] >>";
    for (int at = 0; at < depth; ++at) {
        int element = 10 + at;
        objects[element] = "<< /Type /StructElem /S /" + std::string(element == leaf ? "P" : "Div") + " /P " +
                           std::to_string(at == 0 ? 7 : element - 1) + " 0 R /Pg 3 0 R /K " +
                           (element == leaf ? "0" : std::to_string(element + 1) + " 0 R") + " >>";
    }
    return objects;
}

std::map<int, std::string> deepLayerOrder(int depth, bool loop)
{
    std::map<int, std::string> objects = twoPages("/OCProperties << /OCGs [7 0 R] /D << /Order 10 0 R >> >>",
                                                  "/Resources << /Properties << /L 7 0 R >> >>");
    objects[5] = "<< /Length 27 >>\nstream\n/OC /L BDC 0 0 10 10 re f EMC\nendstream";
    objects[7] = "<< /Type /OCG /Name (Layer) >>";
    for (int at = 0; at < depth; ++at)
        objects[10 + at] = "[7 0 R" + (loop || at + 1 < depth ? " " + std::to_string(loop ? 10 : 11 + at) + " 0 R" : "") + "]";
    return objects;
}

// Objects that an output makes and its writer writes as text, never made as
// libqpdf objects: numbers reserved in a block, reached through a reference
// to the first of them that an object made for the output holds. A long
// outline makes an object per bookmark, which libqpdf's objects would cost
// many times more to make, walk and serialise.
#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The number in the output of an object of the source's or made for it.
using NumberInOutput = std::function<QPDFObjGen(QPDFObjGen)>;

struct TextObjects {
    QPDFObjGen first;                     // the reserved number of the first; the others follow it
    size_t count;
    std::vector<QPDFObjGen> references;   // the other objects they refer to
    // Appends object `at`'s value: the block's objects are numbered in the
    // output from `firstInOutput` on, in order, and `numberOf` gives the others'.
    std::function<void(size_t at, int firstInOutput, const NumberInOutput& numberOf, std::string& out)> write;
    // One object of the source's (`first`, `count` 1), written under its own
    // number in place of its stored form and of what libqpdf holds of it.
    bool inPlace = false;
};

// Reserves numbers for `count` objects written as text; gives the reference
// to the first for a made object to hold.
using ReserveText = std::function<QPDFObjectHandle(size_t count)>;

// Appends a whole number's digits, without a string made for them: the
// objects written as text hold a number or two for every page.
inline void appendNumber(std::string& out, long long number)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// Appends `key` and a reference to `number`.
inline void appendReference(std::string& out, const char* key, QPDFObjGen number)
{
    out += key;
    appendNumber(out, number.getObj());
    out += ' ';
    appendNumber(out, number.getGen());
    out += " R";
}

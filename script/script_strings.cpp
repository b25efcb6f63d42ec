/*
 * String helpers that count positions from 1, with 0 meaning not found, and the integer reader for
 * script parameters, which returns a 32-bit value or throws EConvertError. ParseScriptLine feeds
 * StrFind's result straight into StrLeft and StrMid, so all three share that convention.
 */
#include "script/script.h"

#include <cstdint>

std::string StrLeft(const std::string& s, int n) {
    if (n <= 0) return {};
    // substr clamps, so an n past the end gives the whole string.
    return s.substr(0, static_cast<std::size_t>(n));
}

std::string StrRight(const std::string& s, int n) {
    if (n <= 0) return {};
    std::size_t k = static_cast<std::size_t>(n);
    return k >= s.size() ? s : s.substr(s.size() - k);
}

int StrLength(const std::string& s) {
    return static_cast<int>(s.size());
}

int StrFind(const std::string& sub, const std::string& s) {
    std::size_t p = s.find(sub);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string StrMid(const std::string& s, int from, int count) {
    if (from < 1) from = 1;
    std::size_t start = static_cast<std::size_t>(from) - 1;
    if (start >= s.size()) return {};
    // A count of 0 means to the end: StrMid("ABC", 2, 0) is "BC".
    if (count == 0) return s.substr(start);
    if (count < 0) return {};
    return s.substr(start, static_cast<std::size_t>(count));
}

std::string StrRemoveAll(const std::string& sub, const std::string& s) {
    if (sub.empty()) return s;
    std::string r = s;
    // Each search restarts at the beginning, so matches formed by a removal also go: removing "ab"
    // from "aabb" leaves "ab" and then nothing.
    for (std::size_t p = r.find(sub); p != std::string::npos; p = r.find(sub))
        r.erase(p, sub.size());
    return r;
}

std::string StrUpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

namespace {

std::string ConvertMessage(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

} // namespace

EConvertError::EConvertError(const std::string& text)
    : std::runtime_error(ConvertMessage(text)), Text(ConvertMessage(text)) {}

ETooManyParameters::ETooManyParameters() : std::runtime_error("Too many parameters") {}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Hexadecimal digits from position p to the end, as a 32-bit pattern.
std::int32_t ParseHex(const std::string& text, std::size_t p) {
    if (p >= text.size()) throw EConvertError(text);
    std::uint64_t v = 0;
    for (; p < text.size(); ++p) {
        int d = HexDigit(text[p]);
        if (d < 0) throw EConvertError(text);
        v = v * 16 + static_cast<unsigned>(d);
        // Checked after each digit so v never passes 32 bits; leading zeros are allowed and
        // "$FFFFFFFF" gives -1.
        if (v > 0xFFFFFFFFu) throw EConvertError(text);
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

} // namespace

std::int32_t ScriptStrToInt(const std::string& text) {
    if (text.empty()) throw EConvertError(text);
    // Because ParseScriptLine upper-cases its line, parameters arrive as "$1F", "X1F" or "0X1F"; a
    // prefix with no digits throws.
    if (text[0] == '$') return ParseHex(text, 1);
    if (text[0] == 'X' || text[0] == 'x') return ParseHex(text, 1);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'X' || text[1] == 'x')) return ParseHex(text, 2);

    std::size_t p = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        p = 1;
    }
    // A lone sign has no digits and throws.
    if (p >= text.size()) throw EConvertError(text);
    std::uint64_t v = 0;
    // A negative number may reach 2147483648, so "-2147483648" is accepted while "2147483648"
    // throws.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; p < text.size(); ++p) {
        char c = text[p];
        if (c < '0' || c > '9') throw EConvertError(text);
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v > limit) throw EConvertError(text);
    }
    std::int64_t signedValue = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return static_cast<std::int32_t>(signedValue);
}

#pragma once
// Type 1 fonts made in memory for the font tests: a binary (PFB) font
// whose private dictionary, subroutines and charstrings are encrypted as
// the format asks, glyphs named so that FreeType maps them to Unicode.
// .notdef comes first; each letter is a name and its charstring.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace type1_glyph_font {

// Charstring operators; escaped ones are 12 followed by the second byte.
constexpr int kHstem = 1;
constexpr int kRlineto = 5;
constexpr int kRrcurveto = 8;
constexpr int kClosepath = 9;
constexpr int kCallsubr = 10;
constexpr int kReturn = 11;
constexpr int kEscape = 12;
constexpr int kHsbw = 13;
constexpr int kEndchar = 14;
constexpr int kRmoveto = 21;
constexpr int kSeac = 6;
constexpr int kDiv = 12;
constexpr int kCallothersubr = 16;
constexpr int kPop = 17;
constexpr int kSetcurrentpoint = 33;

// A charstring number.
inline void putNumber(std::string& out, int32_t v) {
  if (v >= -107 && v <= 107) {
    out += static_cast<char>(v + 139);
  } else if (v >= 108 && v <= 1131) {
    out += static_cast<char>((v - 108) / 256 + 247);
    out += static_cast<char>((v - 108) % 256);
  } else if (v >= -1131 && v <= -108) {
    out += static_cast<char>((-v - 108) / 256 + 251);
    out += static_cast<char>((-v - 108) % 256);
  } else {
    out += '\xff';
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(static_cast<uint32_t>(v) >> shift);
  }
}

// Numbers, then an operator (`escaped`: 12 and `op`).
inline std::string op(std::initializer_list<int32_t> operands, int code, bool escaped = false) {
  std::string out;
  for (int32_t v : operands) putNumber(out, v);
  if (escaped) out += static_cast<char>(kEscape);
  out += static_cast<char>(code);
  return out;
}

// The format's encryption: each byte masked by the key's high byte, the key
// moved on by the cipher byte.
inline std::string encrypt(const std::string& plain, uint16_t key) {
  std::string out;
  for (char c : plain) {
    const uint8_t cipher = static_cast<uint8_t>(static_cast<uint8_t>(c) ^ (key >> 8));
    key = static_cast<uint16_t>((cipher + key) * 52845u + 22719u);
    out += static_cast<char>(cipher);
  }
  return out;
}

// A charstring as it is stored: four bytes of lead-in, then encrypted.
inline std::string stored(const std::string& charstring) { return encrypt("Kite" + charstring, 4330); }

// A PFB segment: marker, kind (1 text, 2 binary), length, bytes.
inline std::string segment(int kind, const std::string& bytes) {
  std::string out("\x80", 1);
  out += static_cast<char>(kind);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(bytes.size() >> shift);
  return out + bytes;
}

using Glyphs = std::vector<std::pair<std::string, std::string>>;

// The font of `glyphs` (named charstrings, .notdef added first) and
// `subrs`; `privateExtra` goes into the private dictionary as it is, and
// `fontExtra` into the font dictionary.
inline std::string type1Font(const Glyphs& glyphs, const std::vector<std::string>& subrs,
                             const std::string& family = "Kite Type1 Test", const std::string& privateExtra = "",
                             const std::string& fontExtra = "") {
  std::string name;
  for (char c : family) {
    if (c != ' ') name += c;
  }
  const std::string clear = "%!PS-AdobeFont-1.0: " + name + " 001.000\n" +
                            "11 dict begin\n"
                            "/FontInfo 3 dict dup begin\n"
                            "/FamilyName (" +
                            family + ") readonly def\n/FullName (" + family +
                            ") readonly def\n"
                            "/Weight (Regular) readonly def\n"
                            "end readonly def\n"
                            "/FontName /" +
                            name +
                            " def\n"
                            "/Encoding StandardEncoding def\n"
                            "/PaintType 0 def\n"
                            "/FontType 1 def\n"
                            "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
                            "/FontBBox {0 -200 1000 800} readonly def\n" +
                            fontExtra +
                            "currentdict end\n"
                            "currentfile eexec\n";
  std::string hidden =
      "dup /Private 8 dict dup begin\n"
      "/RD {string currentfile exch readstring pop} executeonly def\n"
      "/ND {noaccess def} executeonly def\n"
      "/NP {noaccess put} executeonly def\n"
      "/lenIV 4 def\n"
      "/password 5839 def\n"
      "/MinFeature {16 16} def\n" +
      privateExtra + "/Subrs " + std::to_string(subrs.size()) + " array\n";
  for (size_t i = 0; i < subrs.size(); ++i) {
    const std::string body = stored(subrs[i]);
    hidden += "dup " + std::to_string(i) + " " + std::to_string(body.size()) + " RD " + body + " NP\n";
  }
  hidden += "ND\n2 index /CharStrings " + std::to_string(glyphs.size() + 1) + " dict dup begin\n";
  Glyphs all{{".notdef", op({0, 500}, kHsbw) + op({}, kEndchar)}};
  all.insert(all.end(), glyphs.begin(), glyphs.end());
  for (const auto& [glyph, charstring] : all) {
    const std::string body = stored(charstring);
    hidden += "/" + glyph + " " + std::to_string(body.size()) + " RD " + body + " ND\n";
  }
  hidden +=
      "end\nend\nreadonly put\nnoaccess put\n"
      "dup /FontName get exch definefont pop\n"
      "mark currentfile closefile\n";
  std::string trailer;
  for (int i = 0; i < 8; ++i) trailer += std::string(64, '0') + "\n";
  trailer += "cleartomark\n";
  return segment(1, clear) + segment(2, encrypt("Kite" + hidden, 55665)) + segment(1, trailer) +
         std::string("\x80\x03", 2);
}

// Letters A to Z, each the same charstring.
inline Glyphs letters(const std::string& charstring) {
  Glyphs out;
  for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(std::string(1, c), charstring);
  return out;
}

// A chain of `levels` subroutines from 0, each level calling the next
// `calls` times, down to a leaf that moves and draws nothing.
inline std::vector<std::string> callChainSubrs(int levels, int calls) {
  std::vector<std::string> subrs;
  for (int level = 0; level < levels; ++level) {
    std::string body;
    for (int i = 0; i < calls; ++i) body += op({level + 1}, kCallsubr);
    subrs.push_back(body + op({}, kReturn));
  }
  subrs.push_back(op({1, 1}, kRmoveto) + op({}, kReturn));
  return subrs;
}

// 26 letters, A to Z, each calling the chain: calls^levels moves for one
// letter.
inline std::string callChainFont(int levels, int calls, const std::string& family = "Kite Type1 Test") {
  return type1Font(letters(op({0, 900}, kHsbw) + op({0}, kCallsubr) + op({}, kEndchar)), callChainSubrs(levels, calls),
                   family);
}

// Tokens a subroutine may end in cut short: a lone escape byte, and a
// 32-bit number of two bytes where it needs four.
inline std::string loneEscape() { return std::string(1, static_cast<char>(kEscape)); }
inline std::string shortNumber() { return std::string("\xff\x00\x01", 3); }

// The chain font whose letters first call a subroutine that is only
// `cut`: FreeType returns from it and runs the rest of the letter, the
// chain of `levels` subroutines, `calls` a level.
inline std::string cutTokenChainFont(const std::string& cut, int levels = 10, int calls = 4) {
  std::vector<std::string> subrs = callChainSubrs(levels, calls);
  subrs.push_back(cut);
  const int cutAt = levels + 1;
  return type1Font(letters(op({0, 900}, kHsbw) + op({cutAt}, kCallsubr) + op({0}, kCallsubr) + op({}, kEndchar)),
                   subrs);
}

// A box of 600 by 700 units, drawn from (100, 0): a move, three lines and
// the close.
inline std::string boxOutline() {
  return op({100, 0}, kRmoveto) + op({600, 0}, kRlineto) + op({0, 700}, kRlineto) + op({-600, 0}, kRlineto) +
         op({}, kClosepath);
}

}  // namespace type1_glyph_font

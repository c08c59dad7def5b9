// Crafted zlib streams: a bit writer, canonical Huffman codes from
// codeword lengths, and one builder per class of stream.
#include "testing/crafted_deflate.h"

#include <zlib.h>

#include <cmath>
#include <random>
#include <utility>

namespace corvalt {
namespace crafted {

namespace {

// DEFLATE's length and distance symbols: base value and extra bits.
constexpr int kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[30] = {1,    2,    3,    4,     5,     7,    9,    13,
                               17,   25,   33,   49,    65,    97,   129,  193,
                               257,  385,  513,  769,   1025,  1537, 2049, 3073,
                               4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[30] = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic header stores the precode's lengths.
constexpr int kPrecodeOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                   11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr int kEndOfBlock = 256;
// Bytes of output before the tokens that need a far distance: more than
// the 24577 that the reserved distance codes 30 and 31 would stand for.
constexpr size_t kFarPrefix = 30000;

// Bits in DEFLATE's order: values least significant bit first, Huffman
// codes most significant bit first.
class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  void Align() {
    while (used_ != 0) Bit(0);
  }
  void Byte(uint8_t b) { bytes_.push_back(b); }
  std::vector<uint8_t> Take() {
    Align();
    return std::move(bytes_);
  }

 private:
  void Bit(uint32_t bit) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() |= uint8_t(bit << used_);
    used_ = (used_ + 1) & 7;
  }
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

// One item of a Huffman block: a litlen symbol with its extra bits and,
// for a length, a distance symbol with its extra bits; or raw bits.
struct Token {
  int litlen = -1;
  int lengthExtraBits = 0;
  uint32_t lengthExtra = 0;
  int dist = -1;
  int distExtraBits = 0;
  uint32_t distExtra = 0;
  int rawBits = 0;  // when positive, lengthExtra holds raw bits to write
};

Token Lit(uint8_t b) {
  Token t;
  t.litlen = b;
  return t;
}

Token End() {
  Token t;
  t.litlen = kEndOfBlock;
  return t;
}

Token RawBits(uint32_t value, int count) {
  Token t;
  t.rawBits = count;
  t.lengthExtra = value;
  return t;
}

// A length symbol and a distance symbol as given, extra bits all zero.
Token RawMatch(int litlen, int lengthExtraBits, int dist, int distExtraBits) {
  Token t;
  t.litlen = litlen;
  t.lengthExtraBits = lengthExtraBits;
  t.dist = dist;
  t.distExtraBits = distExtraBits;
  return t;
}

Token Match(int length, int distance) {
  int ls = 28;
  while (kLengthBase[ls] > length) --ls;
  int ds = 29;
  while (kDistBase[ds] > distance) --ds;
  Token t = RawMatch(257 + ls, kLengthExtra[ls], ds, kDistExtra[ds]);
  t.lengthExtra = uint32_t(length - kLengthBase[ls]);
  t.distExtra = uint32_t(distance - kDistBase[ds]);
  return t;
}

// Canonical codes of the lengths.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lens) {
  int count[16] = {0};
  for (uint8_t l : lens) {
    if (l != 0) ++count[l];
  }
  uint32_t next[16] = {0};
  uint32_t code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + uint32_t(count[bits - 1])) << 1;
    next[bits] = code;
  }
  std::vector<uint32_t> codes(lens.size(), 0);
  for (size_t s = 0; s < lens.size(); ++s) {
    if (lens[s] != 0) codes[s] = next[lens[s]]++;
  }
  return codes;
}

// Lengths of a complete code over the used symbols (one symbol: a single
// codeword of length 1), count symbols in all.
std::vector<uint8_t> CompleteLengths(size_t count,
                                     const std::vector<int>& used) {
  std::vector<uint8_t> lens(count, 0);
  const size_t k = used.size();
  if (k == 1) {
    lens[size_t(used[0])] = 1;
    return lens;
  }
  int bits = 0;
  while ((size_t(1) << bits) < k) ++bits;
  const size_t shorter = (size_t(1) << bits) - k;
  for (size_t i = 0; i < k; ++i) {
    lens[size_t(used[i])] = uint8_t(i < shorter ? bits - 1 : bits);
  }
  return lens;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> r;
  for (int s = first; s <= last; ++s) r.push_back(s);
  return r;
}

struct Codes {
  std::vector<uint8_t> litlen;  // as many as the header counts
  std::vector<uint8_t> dist;
};

// A dynamic header: precode lengths by symbol and the precode symbols, each
// with its extra bits, that spell the litlen and distance lengths.
struct Header {
  std::vector<uint8_t> precode = std::vector<uint8_t>(19, 0);
  std::vector<std::pair<int, uint32_t>> symbols;
};

// Every length spelled out, with a complete precode of 16 four-bit codes.
Header ExplicitHeader(const Codes& codes) {
  Header h;
  for (int s = 0; s < 16; ++s) h.precode[size_t(s)] = 4;
  for (uint8_t l : codes.litlen) h.symbols.push_back({l, 0});
  for (uint8_t l : codes.dist) h.symbols.push_back({l, 0});
  return h;
}

void WriteTokens(BitWriter* w, const std::vector<uint8_t>& litlenLens,
                 const std::vector<uint8_t>& distLens,
                 const std::vector<Token>& tokens) {
  const std::vector<uint32_t> lc = CanonicalCodes(litlenLens);
  const std::vector<uint32_t> dc = CanonicalCodes(distLens);
  for (const Token& t : tokens) {
    if (t.rawBits > 0) {
      w->Bits(t.lengthExtra, t.rawBits);
      continue;
    }
    w->Code(lc[size_t(t.litlen)], litlenLens[size_t(t.litlen)]);
    w->Bits(t.lengthExtra, t.lengthExtraBits);
    if (t.dist >= 0) {
      w->Code(dc[size_t(t.dist)], distLens[size_t(t.dist)]);
      w->Bits(t.distExtra, t.distExtraBits);
    }
  }
}

void StoredBlock(BitWriter* w, bool final, const std::vector<uint8_t>& data) {
  w->Bits(final ? 1 : 0, 1);
  w->Bits(0, 2);
  w->Align();
  const uint16_t len = uint16_t(data.size());
  w->Byte(uint8_t(len));
  w->Byte(uint8_t(len >> 8));
  w->Byte(uint8_t(~len));
  w->Byte(uint8_t(~len >> 8));
  for (uint8_t b : data) w->Byte(b);
}

void FixedBlock(BitWriter* w, bool final, const std::vector<Token>& tokens) {
  std::vector<uint8_t> litlen(288);
  for (size_t s = 0; s < 288; ++s) {
    litlen[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  }
  w->Bits(final ? 1 : 0, 1);
  w->Bits(1, 2);
  WriteTokens(w, litlen, std::vector<uint8_t>(32, 5), tokens);
}

void DynamicBlock(BitWriter* w, bool final, const Codes& codes, const Header& h,
                  const std::vector<Token>& tokens) {
  w->Bits(final ? 1 : 0, 1);
  w->Bits(2, 2);
  w->Bits(uint32_t(codes.litlen.size() - 257), 5);
  w->Bits(uint32_t(codes.dist.size() - 1), 5);
  int stored = 19;
  while (stored > 4 && h.precode[size_t(kPrecodeOrder[stored - 1])] == 0) {
    --stored;
  }
  w->Bits(uint32_t(stored - 4), 4);
  for (int i = 0; i < stored; ++i) {
    w->Bits(h.precode[size_t(kPrecodeOrder[i])], 3);
  }
  const std::vector<uint32_t> pc = CanonicalCodes(h.precode);
  for (const auto& [sym, extra] : h.symbols) {
    w->Code(pc[size_t(sym)], h.precode[size_t(sym)]);
    if (sym == 16) w->Bits(extra, 2);
    if (sym == 17) w->Bits(extra, 3);
    if (sym == 18) w->Bits(extra, 7);
  }
  WriteTokens(w, codes.litlen, codes.dist, tokens);
}

void DynamicBlock(BitWriter* w, bool final, const Codes& codes,
                  const std::vector<Token>& tokens) {
  DynamicBlock(w, final, codes, ExplicitHeader(codes), tokens);
}

// The zlib wrapper around deflate data: header, data, Adler-32 of plain.
std::vector<uint8_t> Wrap(std::vector<uint8_t> deflate,
                          const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> z = {0x78, 0x9c};
  z.insert(z.end(), deflate.begin(), deflate.end());
  const uint32_t a = uint32_t(adler32(1, plain.data(), uInt(plain.size())));
  for (int shift = 24; shift >= 0; shift -= 8) z.push_back(uint8_t(a >> shift));
  return z;
}

std::vector<uint8_t> Text(size_t size) {
  static const char kWords[] =
      "phase voltage current harmonic sag swell transient flicker ";
  std::vector<uint8_t> t;
  for (size_t i = 0; t.size() < size; ++i) {
    t.push_back(uint8_t(kWords[(i * 7) % (sizeof kWords - 1)]));
  }
  return t;
}

// Codes over every valid symbol: litlen 0-285, distances 0-29.
Codes FullCodes() {
  return {CompleteLengths(286, Range(0, 285)),
          CompleteLengths(30, Range(0, 29))};
}

// A valid dynamic block of literals and matches, and what it inflates to.
std::vector<Token> SomeTokens(std::vector<uint8_t>* plain) {
  std::vector<Token> t;
  for (uint8_t b : Text(40)) {
    t.push_back(Lit(b));
    plain->push_back(b);
  }
  for (const auto& [length, distance] : std::vector<std::pair<int, int>>{
           {3, 1}, {10, 7}, {258, 40}, {100, 33}}) {
    t.push_back(Match(length, distance));
    for (int i = 0; i < length; ++i) {
      plain->push_back((*plain)[plain->size() - size_t(distance)]);
    }
  }
  t.push_back(End());
  return t;
}

Stream Make(std::string name, std::vector<uint8_t> bytes, Fast fast) {
  return Stream{std::move(name), std::move(bytes), fast};
}

// The far prefix, one byte repeated by matches in a dynamic block, then
// one block from the builder: what the reserved distance codes 30 and 31
// need to point back into. The trailer is that of a decoder that copies 3
// bytes from there.
template <typename Block>
std::vector<uint8_t> AfterFarPrefix(Block block) {
  std::vector<Token> prefix = {Lit('p')};
  size_t made = 1;
  for (; made + 258 <= kFarPrefix; made += 258) prefix.push_back(Match(258, 1));
  prefix.push_back(Match(int(kFarPrefix - made), 1));
  prefix.push_back(End());
  BitWriter w;
  DynamicBlock(&w, false, FullCodes(), prefix);
  block(&w);
  return Wrap(w.Take(), std::vector<uint8_t>(kFarPrefix + 3, 'p'));
}

void AddZlibStreams(std::vector<Stream>* out) {
  std::vector<uint8_t> plain = WaveformBytes(5000, 7);
  const std::vector<uint8_t> text = Text(3000);
  plain.insert(plain.end(), text.begin(), text.end());
  for (int level = 1; level <= 9; ++level) {
    out->push_back(Make("zlib-level-" + std::to_string(level),
                        ZlibStream(plain, level, Z_DEFAULT_STRATEGY),
                        Fast::kInflates));
  }
  out->push_back(Make("zlib-stored", ZlibStream(plain, 0, Z_DEFAULT_STRATEGY),
                      Fast::kInflates));
  out->push_back(Make("zlib-huffman-only", ZlibStream(plain, 6, Z_HUFFMAN_ONLY),
                      Fast::kInflates));
  out->push_back(
      Make("zlib-rle", ZlibStream(plain, 6, Z_RLE), Fast::kInflates));
  out->push_back(Make("zlib-fixed-blocks", ZlibStream(plain, 6, Z_FIXED),
                      Fast::kDeclines));
  out->push_back(Make("zlib-empty", ZlibStream({}, 6, Z_DEFAULT_STRATEGY),
                      Fast::kDeclines));  // a lone fixed block

  const std::vector<uint8_t> good = ZlibStream(plain, 6, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> bad = good;
  bad[good.size() - 1] ^= 0x01;
  out->push_back(Make("bad-adler", bad, Fast::kDeclines));
  std::vector<uint8_t> padded = good;
  for (char c : std::string("trailing bytes")) padded.push_back(uint8_t(c));
  out->push_back(Make("trailing-bytes", padded, Fast::kInflates));
  out->push_back(
      Make("cut-in-half",
           std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
           Fast::kDeclines));
  out->push_back(Make("cut-in-trailer",
                      std::vector<uint8_t>(good.begin(), good.end() - 1),
                      Fast::kDeclines));
  out->push_back(Make("header-only", {0x78, 0x9c}, Fast::kDeclines));
  out->push_back(Make("one-byte", {0x78}, Fast::kDeclines));
  std::vector<uint8_t> badCheck = good;
  badCheck[1] ^= 0x01;
  out->push_back(Make("bad-header-check", badCheck, Fast::kDeclines));
  std::vector<uint8_t> small = good;
  small[0] = 0x08;  // CINFO 0: a 256-byte window
  small[1] = 0x1d;
  out->push_back(Make("small-window", small, Fast::kDeclines));
  std::vector<uint8_t> dict = {0x78, 0xbb, 0, 0, 0, 1};
  dict.insert(dict.end(), good.begin() + 2, good.end());
  out->push_back(Make("preset-dictionary", dict, Fast::kDeclines));
}

void AddCraftedStreams(std::vector<Stream>* out) {
  {  // A hand-made dynamic block over every valid symbol.
    std::vector<uint8_t> plain;
    const std::vector<Token> tokens = SomeTokens(&plain);
    BitWriter w;
    DynamicBlock(&w, true, FullCodes(), tokens);
    out->push_back(
        Make("dynamic-valid", Wrap(w.Take(), plain), Fast::kInflates));
  }
  {  // Stored, dynamic and stored again.
    std::vector<uint8_t> plain = Text(500);
    BitWriter w;
    StoredBlock(&w, false, plain);
    std::vector<uint8_t> more;
    const std::vector<Token> tokens = SomeTokens(&more);
    DynamicBlock(&w, false, FullCodes(), tokens);
    plain.insert(plain.end(), more.begin(), more.end());
    StoredBlock(&w, true, Text(70));
    const std::vector<uint8_t> tail = Text(70);
    plain.insert(plain.end(), tail.begin(), tail.end());
    out->push_back(
        Make("stored-dynamic-stored", Wrap(w.Take(), plain), Fast::kInflates));
  }
  {  // A stored block whose NLEN is not the complement of LEN.
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(0, 2);
    w.Align();
    for (int b : {5, 0, 0xfa, 0xfe, 97, 98, 99, 100, 101}) w.Byte(uint8_t(b));
    out->push_back(
        Make("stored-bad-nlen", Wrap(w.Take(), Text(5)), Fast::kDeclines));
  }
  {  // Block type 3.
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(3, 2);
    out->push_back(Make("block-type-3", Wrap(w.Take(), {}), Fast::kDeclines));
  }
  {  // Length codes 286 and 287 in fixed blocks.
    for (int sym : {286, 287}) {
      BitWriter w;
      FixedBlock(&w, true, {Lit('a'), RawMatch(sym, 0, 0, 0), End()});
      out->push_back(Make("fixed-length-code-" + std::to_string(sym),
                          Wrap(w.Take(), std::vector<uint8_t>(259, 'a')),
                          Fast::kDeclines));
    }
  }
  {  // Distance codes 30 and 31 in fixed blocks, with enough output.
    for (int sym : {30, 31}) {
      out->push_back(
          Make("fixed-distance-code-" + std::to_string(sym),
               AfterFarPrefix([sym](BitWriter* w) {
                 FixedBlock(w, true, {RawMatch(257, 0, sym, 13), End()});
               }),
               Fast::kDeclines));
    }
  }
  {  // HLIT above 286: litlen codes 286 and 287 in a dynamic block.
    for (int sym : {286, 287}) {
      const Codes codes{CompleteLengths(288, Range(0, 287)),
                        CompleteLengths(30, Range(0, 29))};
      BitWriter w;
      DynamicBlock(&w, true, codes, {Lit('a'), RawMatch(sym, 0, 0, 0), End()});
      out->push_back(Make("hlit-288-code-" + std::to_string(sym),
                          Wrap(w.Take(), std::vector<uint8_t>(259, 'a')),
                          Fast::kDeclines));
    }
    const Codes codes{CompleteLengths(287, Range(0, 286)),
                      CompleteLengths(30, Range(0, 29))};
    std::vector<uint8_t> plain;
    const std::vector<Token> tokens = SomeTokens(&plain);
    BitWriter w;
    DynamicBlock(&w, true, codes, tokens);
    out->push_back(
        Make("hlit-287-unused", Wrap(w.Take(), plain), Fast::kDeclines));
  }
  {  // HDIST above 30: distance codes 30 and 31 in a dynamic block.
    for (int sym : {30, 31}) {
      const Codes codes{CompleteLengths(286, Range(0, 285)),
                        CompleteLengths(32, Range(0, 31))};
      out->push_back(Make(
          "hdist-32-code-" + std::to_string(sym),
          AfterFarPrefix([codes, sym](BitWriter* w) {
            DynamicBlock(w, true, codes, {RawMatch(257, 0, sym, 13), End()});
          }),
          Fast::kDeclines));
    }
  }
  {  // Incomplete litlen code: 257 codewords of 9 bits.
    const Codes codes{std::vector<uint8_t>(257, 9),
                      CompleteLengths(30, Range(0, 29))};
    BitWriter w;
    DynamicBlock(&w, true, codes, {Lit('a'), End()});
    out->push_back(
        Make("incomplete-litlen", Wrap(w.Take(), {'a'}), Fast::kDeclines));
  }
  {  // Incomplete distance code of two codewords.
    Codes codes = FullCodes();
    codes.dist = {1, 2};
    BitWriter w;
    DynamicBlock(&w, true, codes, {Lit('a'), Match(3, 1), End()});
    out->push_back(Make("incomplete-distance",
                        Wrap(w.Take(), {'a', 'a', 'a', 'a'}), Fast::kDeclines));
  }
  {  // One distance codeword, used as '0': zlib takes it.
    Codes codes = FullCodes();
    codes.dist = {1};
    BitWriter w;
    DynamicBlock(&w, true, codes, {Lit('a'), Match(3, 1), End()});
    out->push_back(Make("one-distance-codeword",
                        Wrap(w.Take(), {'a', 'a', 'a', 'a'}), Fast::kDeclines));
  }
  {  // No distance code at all, literals only: zlib takes it.
    Codes codes = FullCodes();
    codes.dist = {0};
    BitWriter w;
    DynamicBlock(&w, true, codes, {Lit('a'), Lit('b'), End()});
    out->push_back(Make("empty-distance-code", Wrap(w.Take(), {'a', 'b'}),
                        Fast::kDeclines));
  }
  {  // No distance code, but a match that needs one.
    Codes codes = FullCodes();
    codes.dist = {0};
    BitWriter w;
    DynamicBlock(&w, true, codes,
                 {Lit('a'), Match(3, 1), RawBits(0, 1), End()});
    out->push_back(Make("empty-distance-code-used",
                        Wrap(w.Take(), {'a', 'a', 'a', 'a'}), Fast::kDeclines));
  }
  {  // One litlen codeword (end of block) read as '0', then as '1'.
    const Codes codes{CompleteLengths(257, {kEndOfBlock}), {0}};
    for (uint32_t bit : {0u, 1u}) {
      BitWriter w;
      DynamicBlock(&w, true, codes, {RawBits(bit, 1)});
      out->push_back(Make("one-litlen-codeword-" + std::to_string(bit),
                          Wrap(w.Take(), {}), Fast::kDeclines));
    }
  }
  {  // A complete litlen code without end-of-block.
    const Codes codes{CompleteLengths(257, Range(0, 255)),
                      CompleteLengths(30, Range(0, 29))};
    BitWriter w;
    DynamicBlock(&w, true, codes, {Lit('a'), Lit('b')});
    out->push_back(
        Make("no-end-of-block", Wrap(w.Take(), {'a', 'b'}), Fast::kDeclines));
  }
  {  // Incomplete and one-codeword precodes.
    const Codes codes = FullCodes();
    Header h = ExplicitHeader(codes);
    h.precode[15] = 0;
    std::vector<uint8_t> plain;
    const std::vector<Token> tokens = SomeTokens(&plain);
    BitWriter w;
    DynamicBlock(&w, true, codes, h, tokens);
    out->push_back(
        Make("incomplete-precode", Wrap(w.Take(), plain), Fast::kDeclines));
    Header one;
    one.precode[8] = 1;
    for (size_t i = 0; i < 257 + 1; ++i) one.symbols.push_back({8, 0});
    const Codes eights{std::vector<uint8_t>(257, 8), {8}};
    BitWriter w1;
    DynamicBlock(&w1, true, eights, one, {Lit('a'), End()});
    out->push_back(
        Make("one-codeword-precode", Wrap(w1.Take(), {'a'}), Fast::kDeclines));
  }
  {  // A run of zero lengths that runs past the last distance length.
    Codes codes = FullCodes();
    codes.dist = std::vector<uint8_t>(30, 0);
    codes.dist[0] = 1;
    codes.dist[1] = 1;
    Header h;
    for (int s = 0; s < 15; ++s) h.precode[size_t(s)] = 4;
    h.precode[17] = 5;
    h.precode[18] = 5;
    for (uint8_t l : codes.litlen) h.symbols.push_back({l, 0});
    h.symbols.push_back({1, 0});
    h.symbols.push_back({1, 0});
    h.symbols.push_back({18, 30 - 11});  // 30 zeros where 28 remain
    std::vector<uint8_t> plain;
    const std::vector<Token> tokens = {Lit('a'), Match(3, 1), End()};
    BitWriter w;
    DynamicBlock(&w, true, codes, h, tokens);
    out->push_back(Make("repeat-past-the-end",
                        Wrap(w.Take(), {'a', 'a', 'a', 'a'}), Fast::kDeclines));
  }
  {  // A distance beyond the output so far.
    BitWriter w;
    DynamicBlock(&w, true, FullCodes(), {Lit('a'), Match(3, 100), End()});
    out->push_back(
        Make("distance-too-far", Wrap(w.Take(), {'a'}), Fast::kDeclines));
  }
}

}  // namespace

std::vector<uint8_t> WaveformBytes(size_t size, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  std::vector<uint8_t> out;
  out.reserve(size + 1);
  for (size_t i = 0; out.size() < size; ++i) {
    const double t = double(i) * 2.0 * M_PI / 128.0;
    const double v = 20000.0 * std::sin(t) + 2500.0 * std::sin(3.0 * t) +
                     900.0 * std::sin(5.0 * t + 0.3);
    const int16_t s = int16_t(std::lround(v) + noise(gen));
    out.push_back(uint8_t(uint16_t(s)));
    out.push_back(uint8_t(uint16_t(s) >> 8));
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& plain, int level,
                                int strategy) {
  z_stream zs{};
  deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy);
  std::vector<uint8_t> out(deflateBound(&zs, uLong(plain.size())));
  zs.next_in = const_cast<Bytef*>(plain.data());
  zs.avail_in = uInt(plain.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::vector<Stream> Streams() {
  std::vector<Stream> out;
  AddZlibStreams(&out);
  AddCraftedStreams(&out);
  return out;
}

}  // namespace crafted
}  // namespace corvalt

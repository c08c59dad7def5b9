// The equal-work decoding. It trusts the layout of sound files (the
// benchmark reads only those) but checks every offset against its body.
#include "bench/equal_work.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/coding.h"
#include "elements/element_entry.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace bench {

namespace {

// Decodes record bodies into doubles and adds them to the running figures. Record dispatches on
// the tag: a data source body replaces the storage methods and drops the monitor settings, a
// monitor settings body replaces the transducer ratios, and an observation is read against both,
// so the context records have to come first. Within a body, a Walker finds entries by tag and
// element type and PartsOf gathers one series instance. Its values then pass through Convert or
// Expand and a linear map into one reused array.
int Width(int type) {
  switch (type) {
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_UNS_INTEGER2:
      return 2;
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_UNS_INTEGER4:
    case ID_PHYS_TYPE_REAL4:
      return 4;
    case ID_PHYS_TYPE_REAL8:
    case ID_PHYS_TYPE_COMPLEX8:
      return 8;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      return 12;
    case ID_PHYS_TYPE_COMPLEX16:
    case ID_PHYS_TYPE_GUID:
      return 16;
    default:
      return 1;
  }
}

// Needs Width(type) readable bytes at p, which the callers check. Types with a width but no case
// here, such as the complex ones and GUID, come back as 0.0.
double ValueAt(int type, const uint8_t* p) {
  switch (type) {
    case ID_PHYS_TYPE_INTEGER1:
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_CHAR1:
      return int8_t(p[0]);
    case ID_PHYS_TYPE_UNS_INTEGER1:
      return p[0];
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
      return int16_t(DecodeFixed16(p));
    case ID_PHYS_TYPE_UNS_INTEGER2:
      return DecodeFixed16(p);
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_BOOLEAN4:
      return DecodeSigned32(p);
    case ID_PHYS_TYPE_UNS_INTEGER4:
      return DecodeFixed32(p);
    case ID_PHYS_TYPE_REAL4:
      return DecodeFloat(p);
    case ID_PHYS_TYPE_REAL8:
      return DecodeDouble(p);
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      // A day number followed by seconds within the day, joined as fractional days: day 2 and
      // 43200 seconds give 2.5.
      return DecodeFixed32(p) + DecodeDouble(p + 4) / 86400.0;
    default:
      return 0.0;
  }
}

// Converts n stored values of one physical type, one tight loop per type.
template <typename F>
void ConvertAll(const uint8_t* p, int64_t n, int width, double* out, F value) {
  for (int64_t k = 0; k < n; ++k) out[k] = value(p + k * width);
}

// Gives the same results as ValueAt on each value; the four types listed only take the switch on
// the type out of the loop.
void Convert(int type, const uint8_t* p, int64_t n, double* out) {
  switch (type) {
    case ID_PHYS_TYPE_INTEGER2:
      return ConvertAll(p, n, 2, out, [](const uint8_t* q) {
        return double(int16_t(DecodeFixed16(q)));
      });
    case ID_PHYS_TYPE_INTEGER4:
      return ConvertAll(p, n, 4, out, [](const uint8_t* q) {
        return double(DecodeSigned32(q));
      });
    case ID_PHYS_TYPE_REAL4:
      return ConvertAll(p, n, 4, out, [](const uint8_t* q) {
        return double(DecodeFloat(q));
      });
    case ID_PHYS_TYPE_REAL8:
      return ConvertAll(p, n, 8, out,
                        [](const uint8_t* q) { return DecodeDouble(q); });
    default: {
      const int width = Width(type);
      for (int64_t k = 0; k < n; ++k) out[k] = ValueAt(type, p + k * width);
    }
  }
}

// Saturates because casting a double outside the int32_t range is undefined: 3e9 becomes
// INT32_MAX, NaN becomes 0, and -3.9 becomes -3.
int32_t Truncated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// Offsets into one body: collection blocks, entries, scalar values.
class Walker {
 public:
  explicit Walker(BodyBytes b) : b_(b) {}

  // Each entry of the collection block at `at` with the tag and element
  // type, in file order.
  template <typename F>
  void Entries(int64_t at, const GUID& tag, int type, F f) const {
    // A negative offset counts as an empty block, so the -1 that Collection returns for a missing
    // child can be passed straight in.
    if (at < 0 || at > b_.size - 4) return;
    const int32_t count = DecodeSigned32(b_.data + at);
    for (int32_t i = 0; i < count; ++i) {
      const int64_t e = at + 4 + int64_t(i) * kEntrySize;
      // A count larger than the body can hold ends the walk at the last whole entry; a negative
      // count never enters the loop.
      if (e > b_.size - kEntrySize) return;
      const uint8_t* entry = b_.data + e;
      if (entry[kEntryElementTypeOffset] == type &&
          std::memcmp(entry, tag.bytes, 16) == 0) {
        f(entry);
      }
    }
  }

  // Block offsets of the child collections with the tag.
  std::vector<int64_t> Collections(int64_t at, const GUID& tag) const {
    // The links are returned unchecked; Entries tests each one when its block is walked.
    std::vector<int64_t> found;
    Entries(at, tag, kElementCollection,
            [&](const uint8_t* e) { found.push_back(Link(e)); });
    return found;
  }

  int64_t Collection(int64_t at, const GUID& tag) const {
    int64_t found = -1;
    Entries(at, tag, kElementCollection, [&](const uint8_t* e) {
      // Only the first link that is not negative is kept, and -1 means there was none.
      if (found < 0) found = Link(e);
    });
    return found;
  }

  // The value bytes of a scalar entry, null when they lie outside.
  const uint8_t* ScalarValue(const uint8_t* entry) const {
    if (entry[kEntryEmbeddedOffset] != 0) return entry + kEntryValueOffset;
    const int64_t link = Link(entry);
    const int width = Width(int8_t(entry[kEntryPhysicalTypeOffset]));
    return link >= 0 && link <= b_.size - width ? b_.data + link : nullptr;
  }

  // The first scalar with the tag and physical type, converted.
  bool Scalar(int64_t at, const GUID& tag, int type, double* out) const {
    // Entries of another physical type are passed over, so a later one of the right type can still
    // match. When nothing matches, out keeps the caller's default.
    bool found = false;
    Entries(at, tag, kElementScalar, [&](const uint8_t* e) {
      const uint8_t* v = ScalarValue(e);
      if (found || v == nullptr || int8_t(e[kEntryPhysicalTypeOffset]) != type)
        return;
      *out = ValueAt(type, v);
      found = true;
    });
    return found;
  }

  // A vector's physical type, value count and values; false outside.
  bool Vector(const uint8_t* entry, int* type, int64_t* n,
              const uint8_t** values) const {
    const int64_t link = Link(entry);
    if (link < 0 || link > b_.size - 4) return false;
    *type = int8_t(entry[kEntryPhysicalTypeOffset]);
    *n = DecodeSigned32(b_.data + link);
    // The values follow a four-byte count. Three REAL8 values linked at 100 fill bytes 104 to 127,
    // so the body must hold at least 128. The type and count are already written when this check
    // fails.
    if (*n < 0 || *n * Width(*type) > b_.size - link - 4) return false;
    *values = b_.data + link + 4;
    return true;
  }

  static int64_t Link(const uint8_t* entry) {
    return DecodeSigned32(entry + kEntryLinkOffsetOffset);
  }

 private:
  BodyBytes b_;
};

// What one series instance says.
struct SeriesParts : SeriesPartsView {
  // A share index as stored, and whether its scalar is there at all.
  struct Share {
    int index = 0;
    bool marked = false;
  };
  Share channel, series;
  int type = 0;
  int64_t stored = -1;  // no values vector
  const uint8_t* values = nullptr;
};

double Number(int type, const uint8_t* v) {
  return type == ID_PHYS_TYPE_INTEGER4 || type == ID_PHYS_TYPE_REAL4 ||
                 type == ID_PHYS_TYPE_REAL8
             ? ValueAt(type, v)
             : 0.0;
}

// When a tag occurs more than once the last readable scalar wins, since each call overwrites the
// one before; Walker::Scalar takes the first instead.
SeriesParts PartsOf(const Walker& w, int64_t at) {
  SeriesParts p;
  auto scalar = [&](const GUID& tag, auto set) {
    w.Entries(at, tag, kElementScalar, [&](const uint8_t* e) {
      const uint8_t* v = w.ScalarValue(e);
      if (v != nullptr) set(int8_t(e[kEntryPhysicalTypeOffset]), v);
    });
  };
  scalar(tagSeriesScale,
         [&](int t, const uint8_t* v) { p.scale = Number(t, v); });
  scalar(tagSeriesOffset,
         [&](int t, const uint8_t* v) { p.offset = Number(t, v); });
  auto share = [](SeriesParts::Share& into) {
    return [&into](int t, const uint8_t* v) {
      into.marked = true;
      // An index of another type reads as 0 but still marks the series as shared.
      into.index = t == ID_PHYS_TYPE_UNS_INTEGER4 ? DecodeSigned32(v) : 0;
    };
  };
  scalar(tagSeriesShareChannelIdx, share(p.channel));
  scalar(tagSeriesShareSeriesIdx, share(p.series));
  w.Entries(at, tagSeriesValues, kElementVector, [&](const uint8_t* e) {
    // Vector may have set the count before failing, so it is put back to the "no values" mark.
    if (!w.Vector(e, &p.type, &p.stored, &p.values)) p.stored = -1;
  });
  return p;
}

// Increment-coded values are a pair count followed by pairs of repeat count and step, so the odd
// positions add up to the expanded length: 2, 3, 0.5, 2, 1.0 gives 3 + 2 = 5. A lone pair count
// gives 0.
int64_t CountOf(int method, const SeriesParts& p) {
  if (method & ID_SERIES_METHOD_VALUES) return p.stored;
  if (!(method & ID_SERIES_METHOD_INCREMENT) || p.stored <= 1) return 0;
  const int width = Width(p.type);
  int64_t sum = 0;
  for (int64_t at = 1; at < p.stored; at += 2) {
    sum += Truncated(ValueAt(p.type, p.values + at * width));
  }
  return sum;
}

// Expands the rate-change pairs into out (count entries; the rest 0.0).
void Expand(const SeriesParts& p, double* out, int64_t count) {
  const int width = Width(p.type);
  auto at = [&](int64_t k) { return ValueAt(p.type, p.values + k * width); };
  // Reading position 0 relies on CountOf, which gives a positive count for such a series only when
  // more than one value is stored.
  const int64_t pairs = Truncated(at(0));
  double running = 0.0;
  int64_t written = 0;
  // Each value is written before the step is added, and the running value carries over between
  // pairs: 2, 3, 0.5, 2, 1.0 expands to 0, 0.5, 1, 1.5, 2.5.
  for (int64_t k = 0; k < pairs && written < count; ++k) {
    if (2 + 2 * k >= p.stored) break;
    // Clipping to the room left keeps the writes inside out; a zero or negative repeat count
    // writes nothing.
    const int64_t n =
        std::min<int64_t>(Truncated(at(1 + 2 * k)), count - written);
    const double d = at(2 + 2 * k);
    for (int64_t j = 0; j < n; ++j) {
      out[written++] = running;
      running += d;
    }
  }
  std::fill(out + written, out + count, 0.0);
}

}  // namespace

bool AsksForZlib(BodyBytes container) {
  const Walker w(container);
  double style = 0.0, algorithm = 0.0;
  // Offset 0 is the root collection block of a body. Unsigned 32-bit values pass through a double
  // exactly, so the comparisons below are exact.
  w.Scalar(0, tagCompressionStyleID, ID_PHYS_TYPE_UNS_INTEGER4, &style);
  w.Scalar(0, tagCompressionAlgorithmID, ID_PHYS_TYPE_UNS_INTEGER4, &algorithm);
  return style == ID_COMP_STYLE_RECORDLEVEL && algorithm == ID_COMP_ALG_ZLIB;
}

void EqualWork::Record(const GUID& tag, BodyBytes body, ReadFigures& f) {
  if (tag == tagRecDataSource) ReadDataSource(body);
  if (tag == tagRecMonitorSettings) ReadMonitorSettings(body);
  if (tag == tagRecObservation) ReadObservation(body, f);
}

void EqualWork::ReadDataSource(BodyBytes body) {
  const Walker w(body);
  // Transducers refer to channel definitions by index, so settings read under the previous data
  // source cannot outlive it.
  methods_.clear();
  transducers_.clear();
  useCalibration_ = false;
  for (int64_t defn :
       w.Collections(w.Collection(0, tagChannelDefns), tagOneChannelDefn)) {
    std::vector<int> methods;
    for (int64_t series :
         w.Collections(w.Collection(defn, tagSeriesDefns), tagOneSeriesDefn)) {
      // A definition without a storage method counts as plain values. It still takes a place in
      // the list, because series are looked up by position.
      double method = ID_SERIES_METHOD_VALUES;
      w.Scalar(series, tagStorageMethodID, ID_PHYS_TYPE_UNS_INTEGER4, &method);
      methods.push_back(int(method));
    }
    methods_.push_back(methods);
  }
}

void EqualWork::ReadMonitorSettings(BodyBytes body) {
  const Walker w(body);
  double calibration = 0.0;
  useCalibration_ =
      w.Scalar(0, tagUseCalibration, ID_PHYS_TYPE_BOOLEAN4, &calibration) &&
      calibration != 0.0;
  transducers_.clear();
  for (int64_t s : w.Collections(w.Collection(0, tagChannelSettingsArray),
                                 tagOneChannelSetting)) {
    Transducer t;
    double defn = 0.0;
    // The frequency response only has to be present as a REAL8 vector; its contents are not used.
    bool response = false;
    w.Entries(s, tagXDFrequencyResponse, kElementVector, [&](const uint8_t* e) {
      response =
          response || int8_t(e[kEntryPhysicalTypeOffset]) == ID_PHYS_TYPE_REAL8;
    });
    // A setting counts only when the definition index, both ratios and the response are all there;
    // otherwise the partly filled t is dropped.
    if (w.Scalar(s, tagChannelDefnIdx, ID_PHYS_TYPE_UNS_INTEGER4, &defn) &&
        w.Scalar(s, tagXDSystemSideRatio, ID_PHYS_TYPE_REAL8, &t.systemSide) &&
        w.Scalar(s, tagXDMonitorSideRatio, ID_PHYS_TYPE_REAL8,
                 &t.monitorSide) &&
        response) {
      t.defnIdx = int(defn);
      transducers_.push_back(t);
    }
  }
}

// Only the first transducer for the definition is used, and its ratio multiplies the factor but
// not the addend. With scale 2, offset 1, monitor side 20 and system side 5 the factor is 20 * 2 /
// 5 = 8, so a stored 3 becomes 25.
EqualWork::Linear EqualWork::MapFor(int defn, int method,
                                    const SeriesPartsView& p) const {
  const bool scaled = (method & ID_SERIES_METHOD_SCALED) != 0;
  Linear map{scaled ? p.scale : 1.0, scaled ? p.offset : 0.0, scaled};
  for (const Transducer& t : transducers_) {
    if (!useCalibration_ || t.defnIdx != defn) continue;
    map.factor = (t.monitorSide * map.factor) / t.systemSide;
    map.applies = true;
    break;
  }
  return map;
}

namespace {

void Apply(const EqualWork::Linear& map, double* out, int64_t n) {
  if (!map.applies) return;
  for (int64_t k = 0; k < n; ++k) out[k] = map.factor * out[k] + map.addend;
}

// Plain values converted and mapped a short run at a time, while the run
// is still in the first-level cache.
void ConvertMapped(const SeriesParts& p, const EqualWork::Linear& map,
                   double* out, int64_t count) {
  // 512 doubles are 4 KiB of output. A series of 1000 values runs as 512 and then 488.
  constexpr int64_t kRun = 512;
  const int width = Width(p.type);
  for (int64_t first = 0; first < count; first += kRun) {
    const int64_t n = std::min(kRun, count - first);
    Convert(p.type, p.values + first * width, n, out + first);
    Apply(map, out + first, n);
  }
}

}  // namespace

void EqualWork::ReadObservation(BodyBytes body, ReadFigures& f) {
  const Walker w(body);
  struct Channel {
    int defnIdx = -1;
    std::vector<int64_t> series;
  };
  // All channels are listed before any is decoded, since a share may point to a later one.
  std::vector<Channel> channels;
  for (int64_t c :
       w.Collections(w.Collection(0, tagChannelInstances), tagOneChannelInst)) {
    Channel channel;
    // A channel without a definition index keeps -1 and yields no values, yet it stays in the list
    // so that share indices still match positions.
    double defn = -1.0;
    if (w.Scalar(c, tagChannelDefnIdx, ID_PHYS_TYPE_UNS_INTEGER4, &defn)) {
      channel.defnIdx = int(defn);
    }
    channel.series = w.Collections(w.Collection(c, tagSeriesInstances),
                                   tagOneSeriesInstance);
    channels.push_back(channel);
  }
  ++f.observations;
  // Increment-coded series expanded so far, shared ones among them: each
  // is expanded once per observation, as the library does.
  expandedUsed_ = 0;
  // The values of (channel, series), followed through one share, in the
  // array the host holds; the host frees each before it asks for the next,
  // so one block serves them all.
  auto decode = [&](auto& self, size_t c, size_t s, bool nested) -> void {
    // Indices may come straight from a share; a negative one turns into a huge size_t and is
    // rejected here.
    if (c >= channels.size() || s >= channels[c].series.size()) return;
    const int defn = channels[c].defnIdx;
    if (defn < 0 || size_t(defn) >= methods_.size() ||
        s >= methods_[size_t(defn)].size()) {
      return;
    }
    const SeriesParts p = PartsOf(w, channels[c].series[s]);
    // Both indices must be present for a share to be followed. The target is then decoded with its
    // own definition, scale and offset, not those of the sharing series. The nested flag allows
    // one step only, so a share of a share gives nothing and a cycle cannot recurse.
    if (p.channel.marked && p.series.marked) {
      if (!nested)
        self(self, size_t(p.channel.index), size_t(p.series.index), true);
      return;
    }
    if (p.stored < 0) return;
    const int method = methods_[size_t(defn)][s];
    const int64_t count = CountOf(method, p);
    if (count <= 0) return;
    // The array only grows and may hold older values past count, so count, not its size, bounds
    // all later use.
    if (array_.size() < size_t(count)) array_.resize(size_t(count));
    double* out = array_.data();
    const Linear map = MapFor(defn, method, p);
    if (method & ID_SERIES_METHOD_VALUES) {
      ConvertMapped(p, map, out, count);
    } else {
      // Here c and s name the series that holds the values, so every share of it finds the same
      // entry. Channel 2, series 1 gives 0x200000001.
      const uint64_t key = uint64_t(c) << 32 | s;
      // Entries from expandedUsed_ on are left over from earlier observations and must not be
      // matched; they remain so that their buffers can be reused.
      const auto end = expanded_.begin() + std::ptrdiff_t(expandedUsed_);
      auto done = std::find_if(expanded_.begin(), end,
                               [&](const Expanded& e) { return e.key == key; });
      if (done != end) {
        std::copy(done->values.begin(), done->values.end(), out);
      } else {
        Expand(p, out, count);
        // Mapped before it is kept, so a later copy is final and must not be mapped again.
        Apply(map, out, count);
        if (expandedUsed_ == expanded_.size()) expanded_.emplace_back();
        Expanded& kept = expanded_[expandedUsed_++];
        kept.key = key;
        kept.values.assign(out, out + count);
      }
    }
    // Counted per request, so a series reached through shares adds its values each time.
    f.values += count;
    f.largestArrayBytes = std::max(f.largestArrayBytes, count * 8);
    // Makes the figures depend on the decoded array; count is at least 1 here, and a single value
    // is added twice.
    f.sink += out[0] + out[count - 1];
    // The hash takes values in channel and series order, so changing the order of decoding would
    // change it.
    if (verify_) {
      for (int64_t k = 0; k < count; ++k) f.hash = HashValue(f.hash, out[k]);
    }
  };
  for (size_t c = 0; c < channels.size(); ++c) {
    for (size_t s = 0; s < channels[c].series.size(); ++s) {
      decode(decode, c, s, false);
    }
  }
}

}  // namespace bench
}  // namespace corvalt

// Each curve is a list of pieces over elapsed time, closed where the
// curve's text includes the corner ("to 0.5 s" includes 0.5 s), so that a
// step is judged by every piece its time span touches.
#include "analysis/tolerance_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvalt {
namespace analysis {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

struct Piece {
  double from;
  double to;
  bool fromClosed;
  bool toClosed;
  double limit;
};

// Every piece starts where the one before it ends, on the other side of
// the corner.
const std::vector<Piece>& Pieces(Curve curve) {
  static const std::vector<Piece> kIticLower = {
      {0.0, 0.02, true, true, 0.0},
      {0.02, 0.5, false, true, 70.0},
      {0.5, 10.0, false, true, 80.0},
      {10.0, kForever, false, false, 90.0},
  };
  static const std::vector<Piece> kIticUpper = {
      {0.0, 0.001, true, true, 200.0},
      {0.001, 0.003, false, true, 140.0},
      {0.003, 0.5, false, true, 120.0},
      {0.5, kForever, false, false, 110.0},
  };
  static const std::vector<Piece> kSemi = {
      {0.0, 0.02, true, false, 0.0},      {0.02, 0.2, true, true, 50.0},
      {0.2, 0.5, false, true, 70.0},      {0.5, 1.0, false, true, 80.0},
      {1.0, kForever, false, false, 0.0},
  };
  switch (curve) {
    case Curve::kIticLower:
      return kIticLower;
    case Curve::kIticUpper:
      return kIticUpper;
    case Curve::kSemiF47:
      break;
  }
  return kSemi;
}

bool Contains(const Piece& p, double t) {
  return (t > p.from || (p.fromClosed && t == p.from)) &&
         (t < p.to || (p.toClosed && t == p.to));
}

// Whether the piece shares a time with the closed span [from, to].
bool Touches(const Piece& p, double from, double to) {
  return (to > p.from || (p.fromClosed && to == p.from)) &&
         (from < p.to || (p.toClosed && from == p.to));
}

bool IsUpper(Curve curve) { return curve == Curve::kIticUpper; }

// Whether `percent` held over [from, to] is tolerated throughout.
bool Tolerated(Curve curve, double percent, double from, double to) {
  for (const Piece& p : Pieces(curve)) {
    if (!Touches(p, from, to)) continue;
    if (IsUpper(curve) ? percent > p.limit : percent < p.limit) return false;
  }
  return true;
}

}  // namespace

double CurveLimit(Curve curve, double seconds) {
  for (const Piece& p : Pieces(curve)) {
    if (Contains(p, seconds)) return p.limit;
  }
  return 0.0;
}

bool WithinCurve(Curve curve, const std::vector<ProfileStep>& profile,
                 double duration) {
  if (!std::isfinite(duration)) return false;
  for (size_t i = 0; i < profile.size(); ++i) {
    const double from = profile[i].start;
    if (from > duration) break;
    const double to = i + 1 < profile.size()
                          ? std::min(profile[i + 1].start, duration)
                          : duration;
    if (!Tolerated(curve, profile[i].percent, from, std::max(from, to))) {
      return false;
    }
  }
  return true;
}

bool WithinCurve(Curve curve, double percent, double duration) {
  return WithinCurve(curve, std::vector<ProfileStep>{{0.0, percent}}, duration);
}

}  // namespace analysis
}  // namespace corvalt

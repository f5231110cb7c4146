/*
 * Holds the one tally shared by all callers of draw_counts.
 */
#include "app/desktop/draw_counts.h"

namespace hs::desktop {

DrawCounts& draw_counts() {
  static DrawCounts counts;
  return counts;
}

}  // namespace hs::desktop

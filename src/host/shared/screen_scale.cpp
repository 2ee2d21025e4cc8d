/*
 * Divides the 1440 twips of an inch by the screen's dpi, so 96 dpi gives 15.
 */
#include "host/shared/screen_scale.h"

namespace host::shared {

float twips_per_pixel_for_dpi(double dpi) {
  return static_cast<float>(1440.0 / dpi);
}

}  // namespace host::shared

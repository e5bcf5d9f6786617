/*
 * Function-local statics construct each global block once, at its first use.
 */
#include "data/globals.h"

namespace data {

Glo& glo_instance() {
  static Glo g;
  return g;
}

Pux& pux_instance() {
  static Pux p;
  return p;
}

}  // namespace data

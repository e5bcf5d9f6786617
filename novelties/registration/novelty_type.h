#pragma once
// The novelty's type as the forms name it: data::NoveltyType (data/novelty_type.h).
#include "data/novelty_type.h"

namespace novelties {

using data::NoveltyType;
using data::of_structure_form;
using data::type_of;

}  // namespace novelties

#pragma once
// The models of menu elements (doors, gears): read from a model file, placed by hand.
#include <string>

#include "render/vector3.h"

class Model;

namespace qiv {

// A model of "game/data/compress/xml_bin/" + name, its automatic transform off, translated
// to the position, render flags 4. The reader's exception propagates.
Model* loadMenuModel(const std::string& name, const Vector3& position);

}  // namespace qiv

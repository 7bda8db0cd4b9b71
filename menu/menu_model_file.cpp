/*
 * Turns a model file into a heap-allocated Model that the caller owns, as the door and gear
 * destructors show.
 */
#include "menu/menu_model_file.h"

#include "data/reader.h"
#include "render/model.h"
#include "render/model_data.h"

namespace qiv {

Model* loadMenuModel(const std::string& name, const Vector3& position) {
    TArray<ModelData> data;
    {
        // The inner scope closes the file before the model is built.
        FS::ReaderFile file(("game/data/compress/xml_bin/" + name).c_str());
        readModelData(data, file);
    }
    Model* m = new Model(data);
    m->autoTransform_ = 0;
    m->resetTransform();
    m->rotateX(0.0f);
    m->translate(position.x, position.y, position.z);
    m->renderFlags_ = 4;
    return m;
}

}  // namespace qiv

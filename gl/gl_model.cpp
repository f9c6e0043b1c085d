/*
 * Empties a model record for refilling; cleared arrays keep their capacity.
 */
#include "gl_model.h"

GLModel::GLModel(ZOKObject* owner) : ZOKObject(owner, "ZOK GL Model") {}

void GLModel::Reset() {
  Visible = true;
  MaterialCount = 0;
  Vertices.clear();
  Normals.clear();
  TexCoords.clear();
  Indices.clear();
}

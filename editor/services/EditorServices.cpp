#include "editor/services/EditorServices.h"

// Defined here so that the interface's type information lives in one library: the processor
// finds the editor behind it with a dynamic_cast.
EditorServices::~EditorServices() = default;

// Derives the long record forms of the later games (vertices, entities, boxes) from the short forms a
// build makes, and sets the room lighting fields only the later games have.
#pragma once

#include "level/level_model.h"

void FillLongForms(TLevel& level);

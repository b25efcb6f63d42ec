// The view's GL layer: set-up and textures, figures and camera, the viewport and its picking.
#pragma once

#include "view/gl_figure.h"
#include "view/gl_setup.h"
#include "view/gl_viewport.h"

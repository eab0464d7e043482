// The pixel rules of every drawing operation in one include: the shapes and the blits.
#pragma once

#include "graphics/pixels/blit.h"
#include "graphics/pixels/shapes.h"

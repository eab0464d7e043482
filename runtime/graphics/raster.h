// The pixel rules of every drawing operation in one include: the shapes and the blits.
#pragma once

#include "graphics/blit.h"
#include "graphics/shapes.h"

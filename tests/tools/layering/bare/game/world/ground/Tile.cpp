#include "Tile.h"

// The race screens draw their texts and pictures with the menus' look.
#pragma once

#include "gui/menu_style.h"

#include "engine/LockFreeRing.h"

#include "demand/AIFarmWorker.h"

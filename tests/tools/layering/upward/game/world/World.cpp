#include "demand/Customer.h"

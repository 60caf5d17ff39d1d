#pragma once
// Everything of the former all-in-one header, for the units not yet moved to the headers of
// their own job: EnumNames.h, LoadError.h, JsonReader.h, HandleRemapper.h, ComponentRegistry.h.

#include "Engine/ComponentRegistry.h"
#include "Engine/EnumNames.h"
#include "Engine/HandleRemapper.h"
#include "Engine/JsonReader.h"
#include "Engine/LoadError.h"

#include <nlohmann/json.hpp>

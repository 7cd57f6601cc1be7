#include "platform/scene/Fields.h"

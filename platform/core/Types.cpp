#include "platform/core/Types.h"

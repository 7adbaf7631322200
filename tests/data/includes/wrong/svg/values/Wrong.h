#pragma once
// A value header that reaches up into the document: the include-direction check must refuse it.
#include "svg/document/SVGDocument.h"

// The UI layer's plain components are header-only for now; this unit gives the library a body.
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

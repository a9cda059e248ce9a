#include "plugin/main/catalog_plugin.h"

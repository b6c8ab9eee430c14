#include "uci/options.h"

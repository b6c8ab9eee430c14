/*
 * Defines the program-wide Chess960 switch, which starts out false.
 */
#include "core/types.h"

bool Chess960Mode = false;

#include "trend/linear_trend.h"

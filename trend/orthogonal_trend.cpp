#include "trend/orthogonal_trend.h"

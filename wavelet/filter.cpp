#include "wavelet/filter.h"

#include "wavelet/pyramid.h"

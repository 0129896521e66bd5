#include "wavelet/haar.h"

#include "wavelet/best_wavelet.h"

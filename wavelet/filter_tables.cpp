/*
 * Maps a wavelet code to its constant low-pass table of 32-bit floats. Any code outside the
 * switch, Haar's 2 included, yields an empty span, which loadFilter turns into an end of run.
 */
#include "wavelet/filter_tables.h"

#include "wavelet/extremal_phase_tables.inc"
#include "wavelet/least_asymmetric_tables.h"

std::span<const float> filterTable(std::int32_t code) {
    switch (code) {
        case 4: return kExtremalPhase4;
        case 6: return kExtremalPhase6;
        case 8: return kExtremalPhase8;
        case 10: return kExtremalPhase10;
        case 12: return kExtremalPhase12;
        case 14: return kExtremalPhase14;
        case 16: return kExtremalPhase16;
        case 18: return kExtremalPhase18;
        case 20: return kExtremalPhase20;
        // Least asymmetric codes name code - 100 taps, so the span's size is the tap count that
        // tapsOf reports.
        case 108: return kLeastAsymmetric8;
        case 110: return kLeastAsymmetric10;
        case 112: return kLeastAsymmetric12;
        case 114: return kLeastAsymmetric14;
        case 116: return kLeastAsymmetric16;
        case 118: return kLeastAsymmetric18;
        case 120: return kLeastAsymmetric20;
        default: return {};
    }
}

// Least-asymmetric scaling filters h(1..L), L = 8, 10, ..., 20 taps (codes 108..120),
// N = L/2 vanishing moments. Each decimal is the shortest one that reads back as the
// float nearest to the exact coefficient of its factorisation; the root of each pair
// r, 1/r is the one that makes the filter nearly symmetric. Constant data, included by
// filter_tables.cpp only.
#pragma once

constexpr float kLeastAsymmetric8[] = {0.0322231f, -0.012603967f, -0.099219546f, 0.2978578f,
                                       0.8037388f, 0.49761868f,   -0.029635528f, -0.075765714f};

constexpr float kLeastAsymmetric10[] = {0.019538883f, -0.021101834f, -0.17532809f, 0.016602106f, 0.63397896f,
                                        0.7234077f,   0.19939753f,   -0.03913425f, 0.02951949f,  0.027333068f};

constexpr float kLeastAsymmetric12[] = {-0.0078007085f, 0.0017677118f, 0.0447249f,    -0.021060292f,
                                        -0.07263752f,   0.33792943f,   0.78764117f,   0.49105594f,
                                        -0.048311744f,  -0.117990114f, 0.003490712f, 0.015404109f};

constexpr float kLeastAsymmetric14[] = {0.010268177f,  0.0040102447f, -0.10780824f,   -0.14004724f, 0.28862962f,
                                        0.76776433f,   0.53610194f,   0.017441256f,   -0.049552836f, 0.06789269f,
                                        0.030515512f,  -0.012636303f, -0.0010473849f, 0.0026818146f};

constexpr float kLeastAsymmetric16[] = {0.0018899504f, -0.00030292053f, -0.014952258f, 0.003808752f,
                                        0.04913718f,   -0.02721903f,    -0.05194584f,  0.3644419f,
                                        0.77718574f,   0.48135966f,     -0.06127336f,  -0.14329425f,
                                        0.0076074875f, 0.031695087f,    -0.00054213236f, -0.003382416f};

constexpr float kLeastAsymmetric18[] = {0.00106949f,   -0.0004731545f, -0.010264064f, 0.008859267f,  0.06207779f,
                                        -0.01823377f,  -0.19155084f,   0.035272487f,  0.6173385f,    0.71789706f,
                                        0.23876092f,   -0.054568958f,  0.00058346277f, 0.030224878f, -0.01152821f,
                                        -0.013271968f, 0.0006197809f,  0.0014009156f};

constexpr float kLeastAsymmetric20[] = {-0.00045932943f, 5.7036083e-05f, 0.0045931735f,  -0.0008043589f,
                                        -0.02035494f,    0.005764912f,   0.04999497f,    -0.03199006f,
                                        -0.03553674f,    0.38382676f,    0.76951003f,    0.47169065f,
                                        -0.07088053f,    -0.15949428f,   0.011609894f,   0.045927238f,
                                        -0.0014653826f,  -0.008641299f,  9.563267e-05f,  0.0007701598f};

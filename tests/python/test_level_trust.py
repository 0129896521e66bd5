"""How far to trust each estimate: the level statistics, the weighted fit, its interval and its
goodness of fit are checked against an independent evaluation (the sampled process's level
variances summed here at the fitted exponent from the 4-tap wavelet's cascade filter, scipy's
digamma, polygamma and chi-square, numpy's weighted least squares) on the level energies the
module returns; dropping
levels widens the interval; on white noise the interval covers the true slope about 95 times in
100; the boundary choice and the levels leave the program's rows alone."""

import math
import warnings

import numpy as np
import pytest
from scipy import special, stats

import quorvelantix as qx
from conftest import random_walk

LN2 = math.log(2.0)


def white_noise(seed, n):
    return np.random.default_rng(seed).standard_normal(n).astype(np.float32)


CASES = [  # name, series, window, shift, order, levels, boundary, fit_wavelet
    ("random walk", random_walk(31, 3000), 1024, 256, 1, (1, None), "wrap", 0),
    ("white noise, odd window", white_noise(32, 2000), 1000, 111, 2, (1, None), "wrap", 0),
    ("levels 2-5", random_walk(33, 2000), 512, 128, 1, (2, 5), "wrap", 0),
    ("two levels", random_walk(34, 1000), 256, 64, 1, (3, 4), "wrap", 0),
    ("exclude", random_walk(35, 3000), 1024, 256, 1, (1, None), "exclude", 0),
    ("exclude, short window", white_noise(36, 600), 100, 50, 1, (1, 3), "exclude", 0),
    ("the defaults", random_walk(37, 3000), 1024, 256, 1, "auto", "exclude", 4),
    ("the defaults, window 4096", random_walk(38, 9000), 4096, 1000, 1, "auto", "exclude", 4),
    ("the defaults, window 64", white_noise(39, 300), 64, 20, 1, "auto", "exclude", 4),
    ("least asymmetric, wrap", random_walk(40, 3000), 512, 300, 3, (2, None), "wrap", 112),
]


def auto_levels(counts):
    """The levels of levels="auto" for a window's level counts: from level 2 to the last, from a
    finer one where fewer than 3 would be left."""
    m = len(counts)
    return min(2, max(1, m - 2)), m


def expected_line(y, sigma2, levels):
    """slope and standard error of the weighted least-squares line of y against levels (weights
    1/sigma2), by numpy's polyfit, the standard error scaled by sqrt(chi-square / (levels - 2))
    where that exceeds 1."""
    (slope, intercept), cov = np.polyfit(levels, y, 1, w=1.0 / np.sqrt(sigma2), cov="unscaled")
    chi_square = np.sum((y - (slope * levels + intercept)) ** 2 / sigma2)
    scale = max(1.0, chi_square / (len(levels) - 2)) if len(levels) > 2 else 1.0
    return slope, math.sqrt(cov[0, 0] * scale)


D4 = np.array([0.4829629, 0.8365163, 0.22414386, -0.12940952], dtype=np.float32).astype(np.float64)


def cascade(level):
    """Level `level`'s filter of the 4-tap wavelet: its high-pass spread by 2^(level-1), convolved
    with the low-pass spread by 2^(level-2), ..., 1."""
    def spread(f, by):
        out = np.zeros((len(f) - 1) * by + 1)
        out[::by] = f
        return out
    f = spread(D4[::-1] * (-1.0) ** np.arange(4), 2 ** (level - 1))
    for i in range(level - 1):
        f = np.convolve(f, spread(D4, 2 ** i))
    return f


def process_covariance(beta, t):
    """Covariance of samples t apart of the sampled process with spectral exponent beta: fBm
    (generalized) above 1, its increments below."""
    t = np.abs(t).astype(np.float64)
    if beta > 1:
        return -0.5 * t ** (beta - 1)
    h2 = beta + 1
    return 0.5 * (np.abs(t + 1) ** h2 - 2 * t ** h2 + np.abs(t - 1) ** h2)


def level_moments(beta, level):
    """log2 of level's coefficient variance and 1 + 2 sum over lags 1..8 of their correlation
    squared (for level > 4, that of level 4), summed over the cascade's pairs of taps."""
    def covariance(lag, j):
        f = cascade(j)
        a = np.arange(len(f))
        return f @ process_covariance(beta, (a[:, None] - a[None, :]) + lag * 2 ** j) @ f
    model_level = min(level, 8)
    log2_energy = math.log2(covariance(0, model_level)) + beta * (level - model_level)
    j = min(level, 4)
    factor = 1 + 2 * sum((covariance(m, j) / covariance(0, j)) ** 2 for m in range(1, 9))
    return log2_energy, factor


def check_model_fit(r, k, fitted, straight):
    """Window k's fit with the 4-tap wavelet: at its spectral_wls the Gauss-Newton step of the
    model's weighted least squares is nil; bias, variance, level_fit, standard error and fit_q are
    those of the model there (the module reads the model from a grid, so to a tolerance)."""
    beta = r.spectral_wls[k]
    levels = np.flatnonzero(fitted) + 1
    moments = [level_moments(beta, j) for j in levels]
    step = 1e-4
    slope = np.array([(level_moments(beta + step, j)[0] - level_moments(beta - step, j)[0]) / (2 * step)
                      for j in levels])
    model = np.array([m[0] for m in moments])
    effective = r.level_count[k][fitted] / np.array([m[1] for m in moments])
    bias = special.digamma(effective / 2) / LN2 - np.log2(effective / 2)
    variance = special.polygamma(1, effective / 2) / LN2 ** 2
    np.testing.assert_allclose(r.level_bias[k][fitted], bias, rtol=2e-3)
    np.testing.assert_allclose(r.level_variance[k][fitted], variance, rtol=2e-3)
    residual = r.level_log2_energy[k][fitted].astype(np.float64) - bias - model
    w = 1 / variance
    offset = np.sum(w * residual) / np.sum(w)
    d = slope - np.sum(w * slope) / np.sum(w)
    assert abs(np.sum(w * d * (residual - offset)) / np.sum(w * d * d)) < 2e-3  # the step from beta
    np.testing.assert_allclose(r.level_fit[k][fitted], offset + model, atol=2e-3)
    chi_square = np.sum(w * (residual - offset) ** 2)
    scale = max(1.0, chi_square / (len(levels) - 2)) if len(levels) > 2 else 1.0
    assert r.spectral_wls_se[k] == pytest.approx(math.sqrt(scale / np.sum(w * d * d)), rel=1e-2)
    if len(levels) > 2:  # the largest over the kinds the interval spans, this one's or better
        assert r.fit_q[k] >= stats.chi2.sf(chi_square, len(levels) - 2) - 1e-2


@pytest.mark.filterwarnings("ignore::UserWarning")
@pytest.mark.parametrize("name,x,window,shift,order,levels,boundary,fit_wavelet", CASES, ids=[c[0] for c in CASES])
def test_against_an_independent_evaluation(name, x, window, shift, order, levels, boundary, fit_wavelet):
    r = qx.estimate(x, window, shift, order=order, levels=levels, boundary=boundary, fit_wavelet=fit_wavelet)
    m = r.levels_used
    j = np.arange(1, m + 1, dtype=np.float64)
    n = r.level_count.astype(np.float64)
    if boundary == "wrap":  # every coefficient over the samples, as the program takes them
        assert np.array_equal(r.level_count, np.tile(window // 2 ** np.arange(1, m + 1), (len(r), 1)))
    entering = n >= 2
    assert np.array_equal(np.isfinite(r.level_variance), entering)
    assert np.array_equal(np.isfinite(r.level_bias), entering)
    assert np.isnan(r.level_log2_energy[~entering]).all()
    with np.errstate(invalid="ignore", divide="ignore"):
        bias = np.where(entering, special.digamma(n / 2) / LN2 - np.log2(n / 2), np.nan)
        variance = np.where(entering, special.polygamma(1, n / 2) / LN2 ** 2, np.nan)
    # correlated coefficients are worth fewer independent ones: a larger variance, a bias further down
    assert np.all(r.level_variance[entering] >= variance[entering] * (1 - 1e-12))
    assert np.all(r.level_variance[entering] <= variance[entering] * 1.6)
    assert np.all(r.level_bias[entering] <= bias[entering] + 1e-12)

    if boundary == "exclude" and fit_wavelet:  # the fit wavelet's taps decide which coefficients are clear
        assert np.all(r.level_count == r.level_count[0])
    checked = 0
    for k in range(len(r)):
        first, last = auto_levels(r.level_count[k]) if levels == "auto" else (levels[0], levels[1] or m)
        fitted = entering[k] & (j >= first) & (j <= last)
        assert r.wls_levels[k] == fitted.sum()
        assert (r.wls_first_level[k], r.wls_last_level[k]) == ((j[fitted][0], j[fitted][-1]) if fitted.any() else (0, 0))
        assert np.array_equal(np.isfinite(r.level_fit[k]), fitted if fitted.sum() >= 2 else np.zeros(m, bool))
        if fitted.sum() < 2:
            assert np.isnan([r.spectral_wls[k], r.spectral_wls_se[k], r.fit_q[k], r.hurst_wls[k]]).all()
            assert not r.wls_trusted[k]
            continue
        assert r.wls_trusted[k] == (fitted.sum() >= 3 and r.fit_q[k] >= 0.05)
        if (fit_wavelet or r.wavelet_used[k]) == 4:
            check_model_fit(r, k, fitted, None)
            checked += 1
        # the interval: 1.96 standard errors either side for a noise; for a path (the straight line
        # steeper than 1) or where the line's interval reaches 1, wide enough for the fits of the
        # kinds the levels cannot tell apart
        line, line_se = expected_line(r.level_log2_energy[k][fitted].astype(np.float64) - bias[k][fitted],
                                      variance[k][fitted], j[fitted])
        low, high = r.spectral_wls[k] - 1.96 * r.spectral_wls_se[k], r.spectral_wls[k] + 1.96 * r.spectral_wls_se[k]
        if line < 1 and abs(line - 1) >= 1.96 * line_se * (1 + 1e-9):
            assert (r.spectral_ci_low[k], r.spectral_ci_high[k]) == (low, high)
        else:
            assert r.spectral_ci_low[k] <= low and r.spectral_ci_high[k] >= high
            assert r.spectral_ci_high[k] - r.spectral_ci_low[k] > high - low  # a path averaged over steps bends otherwise
        assert (r.spectral_wls[k] > 1) == (line > 1)  # the kind the straight line's slope lies in
        # the program's own slope: the same linear combination of the levels, its variance from
        # the counts over the samples
        c = np.linalg.pinv(np.column_stack([np.ones(m), j]))[1]
        program = window // 2 ** np.arange(1, m + 1)
        assert r.spectral_se[k] == pytest.approx(
            math.sqrt(np.sum(c ** 2 * special.polygamma(1, program / 2) / LN2 ** 2)), rel=1e-10)
    if fit_wavelet == 4:
        assert checked > 0
    np.testing.assert_array_equal(r.hurst_ci_low, (r.spectral_ci_low - 1) / 2)
    np.testing.assert_array_equal(r.hurst_ci_high, (r.spectral_ci_high - 1) / 2)
    np.testing.assert_array_equal(r.hurst_wls, (r.spectral_wls - 1) / 2)
    assert r.wls_trusted.dtype == np.bool_


def test_dropping_levels_widens_the_interval():
    """Fewer levels, a wider interval: the median standard error over 64 windows, for the program's
    coefficients and for the defaults' (a window's own can be scaled up where its levels scatter)."""
    x = random_walk(41, 1024 * 64)
    for choice in ({"boundary": "wrap", "fit_wavelet": 0}, {}):
        medians = [np.median(qx.estimate(x, 1024, 1024, levels=levels, **choice).spectral_wls_se)
                   for levels in [(1, 7), (2, 7), (3, 7), (3, 6), (3, 5)]]
        assert medians == sorted(medians), choice


def test_interval_covers_white_noise_about_95_times_in_100():
    """1,000 non-overlapping windows of 1024 samples of seeded Gaussian white noise, whose slope is
    0: the weighted estimate is unbiased and its 95% interval covers 0 in 92-97% of them (the
    program's slope reads low there)."""
    r = qx.estimate(white_noise(2023, 1024 * 1000), 1024, 1024, threads=2)
    assert len(r) == 1000
    covered = np.mean((r.spectral_ci_low <= 0) & (0 <= r.spectral_ci_high))
    assert 0.92 <= covered <= 0.98
    assert abs(np.mean(r.spectral_wls)) < 3 * np.std(r.spectral_wls) / math.sqrt(len(r))
    assert np.std(r.spectral_wls) == pytest.approx(np.mean(r.spectral_wls_se), rel=0.15)


def test_program_rows_do_not_depend_on_the_new_arguments():
    x = random_walk(42, 3000)
    plain = qx.estimate(x, 512, 100)
    for levels, boundary, fit_wavelet in [((2, 6), "wrap", 0), ((1, None), "exclude", 0), ((1, 3), "exclude", 20),
                                          ("auto", "wrap", 108)]:
        with np.testing.suppress_warnings() as quiet:
            quiet.filter(UserWarning)
            other = qx.estimate(x, 512, 100, levels=levels, boundary=boundary, fit_wavelet=fit_wavelet)
        assert other.rows_text() == plain.rows_text()
        for name in ("slope_stderr", "r2", "spectral_se"):
            assert np.array_equal(getattr(other, name), getattr(plain, name)), name


def taps(code):
    return code if code < 100 else code - 100


def test_exclude_keeps_fewer_coefficients_and_says_which_levels_it_leaves_out():
    """Windows of 64 samples: level 3 keeps 6, 4 or 2 of its 8 coefficients with 4, 6 or 8 taps
    and none with 10 or more; level 1 keeps 31 of 32 with 4 taps (the last wraps)."""
    x = random_walk(43, 3000)
    wrap = qx.estimate(x, 64, 32, levels=(1, None), boundary="wrap", fit_wavelet=0)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        exclude = qx.estimate(x, 64, 32, levels=(1, None), fit_wavelet=0)
    assert np.array_equal(exclude.wavelet_used, wrap.wavelet_used)
    length = np.array([taps(c) for c in exclude.wavelet_used])
    level3 = {4: 6, 6: 4, 8: 2}
    assert np.array_equal(exclude.level_count[:, 2], [level3.get(t, 0) for t in length])
    assert np.all(exclude.level_count[length == 4, 0] == 31)
    assert np.all(exclude.level_count <= wrap.level_count)
    left_out = np.sum(exclude.level_count < 2, axis=0)
    assert left_out[2] > 0  # the case is not empty
    expected = [f"boundary = 'exclude': level {j + 1} keeps fewer than 2 coefficients clear of the window's ends "
                f"in {count} of {len(exclude)} windows and is left out of their weighted fit"
                for j, count in enumerate(left_out) if count]
    assert [str(w.message) for w in caught] == expected
    assert all(w.category is UserWarning for w in caught)
    assert np.isnan(exclude.level_log2_energy[length >= 10, 2]).all()
    assert np.all(exclude.wls_levels[length >= 10] == 2)


def test_plots_draw_the_band_and_the_logscale_diagram():
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    r = qx.estimate(random_walk(44, 3000), 512, 256, levels=(2, 6))
    fig, (top, bottom) = plt.subplots(2, 1)
    assert r.plot(ax=top) is top
    band = top.collections[0].get_paths()[0].vertices[:, 1]
    assert np.nanmin(band) == pytest.approx(np.nanmin(r.hurst_ci_low))
    assert np.nanmax(band) == pytest.approx(np.nanmax(r.hurst_ci_high))
    r.plot(ax=top, exponent="spectral")
    assert r.plot_logscale(3, ax=bottom) is bottom
    weighted = next(line for line in bottom.get_lines() if line.get_label().startswith("weighted"))
    xs, ys = weighted.get_data()  # the fitted process at the levels of the fit, with its bend
    assert list(xs) == [2, 3, 4, 5, 6]
    assert list(ys) == list(r.level_fit[3][1:6])
    with pytest.raises(IndexError):
        r.plot_logscale(len(r))
    with pytest.raises(ValueError):
        r.plot(exponent="moments")
    plt.close(fig)

#include "views/cmkt.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kGasConstant = 8.3144; // J/(mol K)
// The kelvin offset was kept as a single-precision constant; the results
// users compare against were computed with that value (273.1499938964844).
constexpr double kKelvinOffset = static_cast<double>(273.15f);
constexpr double kJoulePerKiloJoule = 1000.0;
}

CMkt::CMkt(int activationEnergy)
    : m_energy(activationEnergy), m_ratio(activationEnergy / kGasConstant)
{
}

void CMkt::Add(double celsius)
{
    const double exponent = -m_ratio / (celsius + kKelvinOffset);
    if (m_count == 0) {
        m_largest = exponent;
        m_sum = 1.0;
    } else if (exponent > m_largest) {
        m_sum = m_sum * std::exp(m_largest - exponent) + 1.0;
        m_largest = exponent;
    } else {
        m_sum += std::exp(exponent - m_largest);
    }
    ++m_count;
}

double CMkt::Result()
{
    if (m_count == 0) {
        m_result = std::numeric_limits<double>::quiet_NaN();
        return m_result;
    }
    m_result = -m_ratio / (m_largest + std::log(m_sum / m_count)) - kKelvinOffset;
    return m_result;
}

int CMkt::EnergyFromSetting(double kiloJoulePerMole)
{
    // The setting is stored with a few decimals; a product like
    // 83.144 * 1000 can land just below the integer, so allow a rounding
    // error far below the setting's precision before truncating.
    const double joules = std::trunc(kiloJoulePerMole * kJoulePerKiloJoule + 1e-7);
    // A damaged settings file may hold any number: saturate rather than
    // convert a value an int cannot hold, which has no defined result.
    if (std::isnan(joules))
        return 0;
    if (joules >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (joules <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(joules);
}

#pragma once

// Mean kinetic temperature of a series of temperatures: the single
// temperature that gives the same total thermal stress as the series under
// the Arrhenius relation with one activation energy. Held by value; one
// exponential per added temperature, one logarithm per result, and no
// underflow whatever the energy.
class CMkt {
public:
    // The activation energy in J/mol.
    explicit CMkt(int activationEnergy);

    // Adds one temperature in degrees Celsius.
    void Add(double celsius);
    // The MKT in degrees Celsius of the temperatures added so far; not a
    // number when none was added. Does not reset the sums.
    double Result();

    int Energy() const { return m_energy; }
    int Count() const { return m_count; }
    double LastResult() const { return m_result; }

    // The activation energy setting in kJ/mol as the integer J/mol CMkt
    // takes: truncated, so 83.1449 gives 83144.
    static int EnergyFromSetting(double kiloJoulePerMole);

private:
    int m_energy;
    double m_ratio; // activation energy over the gas constant, in kelvin
    // The sum of exp(-ratio / T) is kept as exp(m_largest) x m_sum: with a
    // high activation energy every term lies below the smallest double, so
    // the terms are summed relative to the largest exponent seen.
    double m_largest = 0.0;
    double m_sum = 0.0;
    int m_count = 0;
    double m_result = 0.0;
};

#pragma once

// What the digital track's second filter is set to, from the 7-bit value of
// its type parameter: 0 low pass, 1 high pass, 2 to 6 the equaliser with Q 1
// to 5, 7 off. The filter type id is the type selector's id of it (0, 4, 8,
// or 7 for off); a value outside 0 to 7 is taken as the equaliser. Message
// thread only.
struct DigitalFilterState
{
    static constexpr int lowPass = 0;
    static constexpr int highPass = 4;
    static constexpr int offType = 7;
    static constexpr int equaliser = 8;

    int filterType = lowPass;
    bool off = false;
    int typeValue = 0;

    void setFromTypeValue (int t)
    {
        typeValue = t;
        switch (t)
        {
            case 0: filterType = lowPass; break;
            case 1: filterType = highPass; break;
            case 7: filterType = offType; break;
            default: filterType = equaliser; break;
        }
        off = filterType == offType;
    }

    // The equaliser's Q carried in the value (1 to 5); 0 when it carries none.
    int carriedQ() const { return typeValue >= 2 && typeValue <= 6 ? typeValue - 1 : 0; }

    // The type value a selector choice writes: low pass 0, high pass 1, off 7,
    // the equaliser Q + 1; any other id low pass.
    static int typeValueOf (int filterTypeId, int q)
    {
        switch (filterTypeId)
        {
            case highPass: return 1;
            case equaliser: return q + 1;
            case offType: return 7;
            default: return 0;
        }
    }
};

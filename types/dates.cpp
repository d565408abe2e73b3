// Dates as the program orders and shows them.
#include "types/dates.h"

int Full_Year(uint8_t StoredYear)
{
    return StoredYear < 50 ? 2000 + StoredYear : 1900 + StoredYear;
}

uint32_t Date_Order(const FileDate_T &D)
{
    return static_cast<uint32_t>(D.Year) * 65536u + static_cast<uint32_t>(D.Month) * 256u + D.Day;
}

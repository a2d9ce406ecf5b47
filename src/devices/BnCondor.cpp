#include "devices/BnCondor.h"

bnCondor::bnCondor(rkCanvasControl* parent) : rkCondor(parent)
{
    m_productName = "BrioNET Condor S";
}

void bnCondor::SetSwitchPortCount(int count)
{
    rkCondor::SetSwitchPortCount(count);
    if (m_switchPortCount == 18)
        m_productName = "BrioNET Condor L";
}

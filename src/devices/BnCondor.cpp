/*
 * Gives the modular switch its BrioNET product name: small at first, then large or small again
 * each time the switch-port count the base stores changes.
 */
#include "devices/BnCondor.h"

#include "settings/ModelFacts.h"

bnCondor::bnCondor(rkCanvasControl* parent) : rkCondor(parent)
{
    m_productName = ModelName::BRIONET_CONDOR_S;
}

void bnCondor::SetSwitchPortCount(int count)
{
    rkCondor::SetSwitchPortCount(count);
    m_productName = m_switchPortCount == MODULAR_LARGE_PORT_COUNT ? ModelName::BRIONET_CONDOR_L
                                                                   : ModelName::BRIONET_CONDOR_S;
}

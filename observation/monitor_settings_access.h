// Accessors of a monitor settings record's body: its validity, the
// calibration flags and the channel settings with their transducers.
#ifndef CORVALT_OBSERVATION_MONITOR_SETTINGS_ACCESS_H_
#define CORVALT_OBSERVATION_MONITOR_SETTINGS_ACCESS_H_

namespace corvalt {

class CPQDIF_E_Collection;
class CPQDIF_E_Vector;
class CPQDIF_R_General;
struct TIMESTAMPPQDIF;

// The channel settings collection of the root, added when missing.
CPQDIF_E_Collection* GetChannelSettings(CPQDIF_R_General& record);
int GetChannelSettingCount(CPQDIF_R_General& record);
bool GetChannelSettingDefnIdx(CPQDIF_R_General& record, int settingIdx,
                              int& defnIdx);
bool GetChannelSettingTransducer(CPQDIF_R_General& record, int settingIdx,
                                 int& transformerType, double& systemSideRatio,
                                 double& monitorSideRatio,
                                 CPQDIF_E_Vector& frequencyResponse);
bool GetMonitorSettingsInfo(CPQDIF_R_General& record, TIMESTAMPPQDIF& effective,
                            TIMESTAMPPQDIF& installed, TIMESTAMPPQDIF& removed,
                            bool& useCalibration, bool& useTransducer);

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_MONITOR_SETTINGS_ACCESS_H_

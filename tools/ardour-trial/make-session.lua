-- ardour7-lua make-session.lua DIR DOMAIN: a session in DIR ("s.ardour") with one stereo track "T"
-- holding Kolvar Control (VST3), its automation in audio time (DOMAIN "audio") or musical time.
local dir, domain = arg[1], arg[2]
ARDOUR.config ():set_hide_dummy_backend (false)
ARDOUR.config ():set_default_automation_time_domain (domain == "audio" and Temporal.TimeDomain.AudioTime
                                                                        or Temporal.TimeDomain.BeatTime)
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000)
AudioEngine:start (false)
create_session (dir, "s", 48000)
local track = Session:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, "ABCDEF019182FAEB4D616E75437A6F6C", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "Kolvar Control (VST3) was not found")
track:add_processor_by_index (plugin, 0, nil, true)
Session:save_state ("", false, false, false, false, false)
close_session ()

-- ardour7-lua roll-session.lua DIR MODE SECONDS: opens the session, puts the lanes of the threshold,
-- the makeup gain and the listen switch in MODE (latch, touch, write or play), rolls for SECONDS
-- (printing "ROLLING" once it rolls), stops, and prints what each lane holds.
local dir, mode, seconds = arg[1], arg[2], tonumber (arg[3])
local controls = { 21, 18, 3 }
local states = { latch = ARDOUR.AutoState.Latch, touch = ARDOUR.AutoState.Touch,
                 write = ARDOUR.AutoState.Write, play = ARDOUR.AutoState.Play }
ARDOUR.config ():set_hide_dummy_backend (false)
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000)
AudioEngine:start (false)
load_session (dir, "s")
local insert = Session:route_by_name ("T"):nth_plugin (0):to_insert ()
local function control (index)
	return insert:to_automatable ():automation_control (
		Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, index), false)
end
for _, index in ipairs (controls) do control (index):set_automation_state (states[mode]) end
ARDOUR.LuaAPI.usleep (3000000) -- the instance claims its unit
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (500000)
print ("ROLLING")
io.stdout:flush ()
ARDOUR.LuaAPI.usleep (seconds * 1000000)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)
for _, index in ipairs (controls) do
	local lane = control (index):alist ()
	io.write ("parameter ", index, ": ", lane:size (), " points:")
	for point in lane:events ():iter () do io.write (" ", string.format ("%.3f", point.value)) end
	print ()
end
Session:save_state ("", false, false, false, false, false)
close_session ()

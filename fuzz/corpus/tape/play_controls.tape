{"files":{"config.json":"{\"appName\":\"Skirmish\"}"},"options":{"level":"1","mode":"1"},"prefs":[],"scene":"GamePlay0","screen":[1280.0,720.0],"seed":77,"tape":"skirmish-tape","version":1}
{"e":"key-down","f":10,"key":"W"}
{"c":{"my":1.0,"on":["fire","sprint"]},"e":"controls","f":11}
{"c":{"lx":3.5,"ly":-1.25,"mx":-0.5,"slot":2,"on":["zoom"]},"e":"controls","f":40}
{"e":"key-up","f":50,"key":"W"}
{"end":60}

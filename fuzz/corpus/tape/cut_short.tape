{"files":{},"options":{},"prefs":[["coin","int","1234"],["sensitivity","float","0.75"]],"scene":"","screen":[1280.0,720.0],"seed":5,"tape":"skirmish-tape","version":1}
{"e":"key-down","f":10,"key":"Space"}
{"e":"key-up","f":1

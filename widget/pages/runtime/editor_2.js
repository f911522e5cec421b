;
const VE_DEPTH = 
